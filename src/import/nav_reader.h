// nav.dat, version 810: one navaid a row,
//
//   code lat lon elev freq range extra ident name...
//
// code 2 NDB, 3 VOR, 4 localizer of an ILS, 5 localizer without glide slope, 6 glide
// slope, 7/8/9 outer/middle/inner marker, 12 DME of a VOR or an ILS, 13 DME alone;
// lat/lon decimal degrees (north, east positive); elev feet; freq MHz x 100 (kHz for an
// NDB); range NM; extra: a VOR's variation (east positive), a localizer's true course, a
// glide slope's angle x 100000 + course, a DME's bias.
#pragma once

#include "fields/geodesy.h"
#include "import/data_head.h"
#include "import/data_lines.h"
#include "import/read_problems.h"

#include <cstdint>
#include <string>
#include <vector>

enum NavCode : int {
    nav_ndb = 2,
    nav_vor = 3,
    nav_localizer = 4,
    nav_localizer_alone = 5,
    nav_glide_slope = 6,
    nav_outer_marker = 7,
    nav_middle_marker = 8,
    nav_inner_marker = 9,
    nav_dme = 12,
    nav_dme_alone = 13,
};

struct NavRecord {
    int code;
    double latitude;
    double longitude;
    double elevation_ft;
    long frequency; // MHz x 100, or kHz for an NDB
    double range_nm;
    double extra;
    std::string ident;
    std::string name; // its words, one blank between them, the bytes as in the file
    std::uint64_t line;
};

// The record's place, for the distances and the region.
inline GeoPoint position_of(const NavRecord& record) {
    return GeoPoint{record.latitude, record.longitude};
}

struct NavData {
    std::string version_line;
    std::vector<NavRecord> records; // in the order of the file
};

struct NavReader {
    NavData data;
    ReadProblems problems;
    FileHead head;
    // Which records are kept, so that a region holds only the rows it can need: every
    // one when keeps is nullptr. It sees a record whole but for its ident and name, which
    // are taken only for a record kept.
    bool (*keeps)(void* context, const NavRecord& record) = nullptr;
    void* keep_context = nullptr;
    std::uint64_t navaids = 0; // the rows read as navaids, kept or not
};

inline constexpr char nav_version[] = "810";

// The whole file (gzip or plain; it is closed) or the whole text; problems go to
// reader.problems.
FileEnd read_nav_file(DataFile& file, NavReader& reader);
void read_nav_text(std::string_view text, NavReader& reader);
