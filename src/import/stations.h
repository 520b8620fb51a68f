// The navaids as the script writes them: a VOR with the DME that belongs to it, an ILS
// assembled from its localizer, its glide slope and its DME, the NDBs and the marker
// beacons; and every station that can't be written, with the reason.
//
// An ILS is a localizer row (code 4) with the glide-slope row (6) of the same ident and
// frequency at the same airport and runway (the first two words of their names), and
// the DME row (12, named ...DME-ILS) of the same ident and frequency at that airport,
// each the first in the data within part_reach_nm of the localizer. A localizer without
// glide slope (code 5: LOC, LDA, SDF), and a row 4 whose glide slope is not in the data,
// is an ILS station of the localizer alone, with its DME. A VOR's DME is a row 12 of the
// same ident and frequency within dme_match_nm of it.
//
// The script gives an ILS one position for its localizer and its glide slope. With a
// glide slope it is the touchdown point, where the glide path meets the runway: on the
// localizer's course line abeam the glide-slope antenna, at that antenna's elevation, so
// that the course runs along the centre line and the glide path ends at the runway's
// near end. A localizer alone keeps its antenna's position: its course line runs
// through it, and it has no glide path to end anywhere.
#pragma once

#include "import/nav_reader.h"

#include <string>
#include <vector>

inline constexpr double dme_match_nm = 1.0;
// How far from each other the parts of a station, and an airport and its ILS, may lie:
// more than twice the longest runway. What is assembled for a place thus depends only on
// the rows near it, and a region needs only those.
inline constexpr double part_reach_nm = 10.0;

struct VorStation {
    const NavRecord* vor;
    bool dme;
    bool tacan; // the DME row names the station a VORTAC
};

struct IlsStation {
    const NavRecord* localizer;
    const NavRecord* glide_slope; // nullptr for a localizer alone
    const NavRecord* dme;         // nullptr for none
    double glide_slope_deg;       // 0 for a localizer alone
    std::string airport;          // ICAO code, from the name
    std::string runway;           // "27L", from the name
    GeoPoint position;            // where the script puts it (see above)
    double elevation_ft;
    std::string glide_slope_dropped; // why the glide slope of the data is not written
};

struct LeftOutStation {
    const NavRecord* record;
    std::string reason;
};

struct Stations {
    std::vector<VorStation> vors;
    std::vector<IlsStation> ils;
    std::vector<const NavRecord*> ndbs;
    std::vector<const NavRecord*> markers;   // codes 7, 8 and 9
    std::vector<const NavRecord*> lone_dmes; // rows 13, and rows 12 that match no station
    std::vector<LeftOutStation> left_out;
};

Stations assemble_stations(const NavData& data);

// Why a frequency can't be written on its directive, or an empty text when it can.
// VOR and localizer frequencies are in hundredths of a MHz, NDB ones in kHz.
std::string vor_frequency_fault(long hundredths);
std::string localizer_frequency_fault(long hundredths);
std::string ndb_frequency_fault(long khz);

// "113.60" for 11360.
std::string mhz_text(long hundredths);

// The last word of a name: a station's kind ("VORTAC", "LOC", "ILS-cat-I").
std::string last_word(const std::string& name);
