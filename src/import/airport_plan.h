// An airport as the script writes it: its reference position (the middle of the box
// around its runway ends), elevation, COM frequency (the tower, or else the unicom),
// its ILS as NAV 1 and 2, and each land runway's centre, true heading, length, width
// and number. Where a runway's number disagrees with the positions of its ends (the
// ends' numbers swapped, a number far from the heading, the letters of an L/R pair the
// other way round), what the positions support is written instead, and the rewrite
// says what the data gives.
#pragma once

#include "fields/geodesy.h"
#include "import/apt_reader.h"
#include "import/stations.h"

#include <string>
#include <unordered_map>
#include <vector>

struct RunwayPlan {
    const LandRunway* runway;
    GeoPoint centre;    // midway between the two ends
    double heading_deg; // true, from the first end to the second
    long length_ft;     // the distance of the two ends
    long width_ft;
    int number_byte;         // the runway identifier: the number and its side
    double data_heading_deg; // the heading and identifier as the data gives them, before
    int data_number_byte;    // the ends' positions rewrite them
    std::string note;        // how the number was read, when not as written
    std::string rewrite;     // what the data gives and what is written where its ends disagree
    std::string fault;       // why the runway can't be written, or empty
};

struct AirportPlan {
    const Airport* airport;
    GeoPoint reference;
    double elevation_m;
    double heading_deg;          // of its longest runway written
    long longest_ft;             // that runway's length
    const AirportFrequency* com; // nullptr for none
    std::string com_fault;       // why a tower or unicom frequency was not taken
    const IlsStation* nav[2];    // nullptr for none
    std::vector<RunwayPlan> runways;
    int runways_written;
};

// The ILS of each airport, by ICAO code, in the order of the data.
using IlsByAirport = std::unordered_map<std::string, std::vector<const IlsStation*>>;
IlsByAirport ils_by_airport(const Stations& stations);

// Only for an airport with at least one land runway.
AirportPlan plan_airport(const Airport& airport, const IlsByAirport& ils);

RunwayPlan plan_runway(const LandRunway& runway);

// The reference position: the middle of the box around every runway end. Only for an
// airport with at least one land runway.
GeoPoint airport_reference(const Airport& airport);

// The four digits of a COM or NAV frequency after its leading 1 ("2447" for 12447,
// "0950" for 10950).
std::string packed_digits(long hundredths);

// Whole feet and metres, rounded to nearest.
long feet_of_metres(double metres);
long metres_of_feet(double feet);
