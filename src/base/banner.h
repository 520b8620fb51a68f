#pragma once

// The banner line, formatted once at start-up, zero-terminated and zero behind; all
// 80 bytes are also the signature block of the output file.
constexpr int banner_size = 80;
extern char BannerText[banner_size];

void format_banner();

// The program's version and the build's time ("hh:mm:ss") and date ("Mmm dd yyyy"),
// as the banner shows them.
extern const char veskar_version[];
extern const char veskar_build_time[];
extern const char veskar_build_date[];
