#include "base/banner.h"

#include <cstdio>
#include <cstring>

// The build's time and date: given by the build system when SOURCE_DATE_EPOCH was
// set at configure time (a reproducible build), otherwise the compiler's own.
#ifndef VESKAR_BUILD_TIME
#define VESKAR_BUILD_TIME __TIME__
#endif
#ifndef VESKAR_BUILD_DATE
#define VESKAR_BUILD_DATE __DATE__
#endif

char BannerText[banner_size];
const char veskar_version[] = "0.3b";
const char veskar_build_time[] = VESKAR_BUILD_TIME;
const char veskar_build_date[] = VESKAR_BUILD_DATE;

void format_banner() {
    std::memset(BannerText, 0, sizeof BannerText);
    std::snprintf(BannerText, sizeof BannerText, "VESKAR %s - BGL scenery compiler\t\t%.8s %.11s\n",
                  veskar_version, veskar_build_time, veskar_build_date);
}
