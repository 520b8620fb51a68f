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

void format_banner() {
    std::memset(BannerText, 0, sizeof BannerText);
    std::snprintf(BannerText, sizeof BannerText,
                  "VESKAR 0.3b - BGL scenery compiler\t\t%.8s %.11s\n", VESKAR_BUILD_TIME,
                  VESKAR_BUILD_DATE);
}
