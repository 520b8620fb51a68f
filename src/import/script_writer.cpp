/*
 * Turns a planned region into the complete text of a scenery script. The region is only read: what
 * to write, what to leave out and why was settled before, and the code here words it.
 * region_script appends the groups to one string in a fixed order: header, bounds, area, airports,
 * VORs, ILS, NDBs, markers. Most groups follow one pattern: a heading that explains the directive,
 * a table of cells built from the language table, then comment lines for what was left out or for
 * an empty group. count_script derives the totals from the same region without looking at the
 * text.
 */
#include "import/script_writer.h"

#include "format/airport_records.h"
#include "format/beacon_records.h"
#include "format/nav_records.h"
#include "import/script_lines.h"
#include "import/shared_ranges.h"
#include "import/text_fit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The cycle is what stands between the mark and the next comma or blank, or the end of the line:
// "data cycle 2301, build 7" gives "2301". The text returned when the mark is missing is worded to
// read well in the header's sentence.
std::string cycle_of(const std::string& version_line) {
    const std::string mark = "data cycle ";
    const std::size_t at = version_line.find(mark);
    if (at == std::string::npos) return "not named in the version line";
    std::size_t end = at + mark.size();
    while (end < version_line.size() && version_line[end] != ',' && version_line[end] != ' ')
        ++end;
    return version_line.substr(at + mark.size(), end - at - mark.size());
}

// Recognises the GPL alone; for another licence the header says that the line names none. A line
// with "either version 2" and, further on, "any later version" gives "the GNU General Public
// License, version 2 or (at your option) any later version".
std::string licence_of(const std::string& version_line) {
    const std::string gpl = "GNU General Public License";
    if (version_line.find(gpl) == std::string::npos) return "not named in the version line";
    std::string licence = "the " + gpl;
    const std::string either = "either version ";
    const std::size_t at = version_line.find(either);
    if (at != std::string::npos) {
        std::size_t end = at + either.size();
        // Only digits belong to the version, so the comma or blank behind it ends the number.
        while (end < version_line.size() && version_line[end] >= '0' && version_line[end] <= '9')
            ++end;
        licence += ", version " + version_line.substr(at + either.size(), end - at - either.size());
        if (version_line.find("any later version", end) != std::string::npos)
            licence += " or (at your option) any later version";
    }
    return licence;
}

std::string metres_text(double feet) {
    return std::to_string(metres_of_feet(feet));
}

// What the region was asked to be, in words.
std::string region_text(const RegionRequest& request) {
    std::string text;
    if (request.has_box) {
        text = "latitudes " + coordinate_text(request.box.south) + " to " +
               coordinate_text(request.box.north) + ", longitudes " +
               coordinate_text(request.box.west) + " to " + coordinate_text(request.box.east);
        // The shortest runway is worded as a condition on the box alone, so it is not mentioned
        // for a region made of named airports.
        if (request.min_runway_ft > 0)
            text += ", the airports with a runway of " + std::to_string(request.min_runway_ft) +
                    " ft or more";
    }
    // Without named airports the sentence ends here. Otherwise the airports follow, joined by ";
    // and " if a box came first: a region can be asked for by a box, by airports or by both.
    if (request.airports.empty()) return text + ".";
    if (!text.empty()) text += "; and ";
    // Two airports read "the airports A and B", three "the airports A, B and C": the last one gets
    // " and ", those between get a comma.
    text += request.airports.size() == 1 ? "the airport" : "the airports";
    for (std::size_t k = 0; k < request.airports.size(); ++k)
        text += (k == 0                             ? " "
                 : k + 1 == request.airports.size() ? " and "
                                                    : ", ") +
                ascii_text(request.airports[k]);
    return text + " and the navaids within " + real_text(request.radius_nm, 1) + " NM of " +
           (request.airports.size() == 1 ? "it." : "them.");
}

// The command and both version lines come from outside the program and pass through ascii_text
// before they are written behind a comment lead. Cycle and licence are then searched for in the
// converted version lines, so they quote the same characters that the header shows above them.
void put_header(std::string& out, const Region& region, const ScriptOrigin& origin) {
    out += double_rule;
    out += "\n!  A VESKAR scenery script, written by veskar-import from the world\n"
           "!  navaid and airport data.\n!\n";
    put_wrapped(out, "!  Made with: ", ascii_text(origin.command), "!    ");
    put_wrapped(out, "!  Region: ", region_text(region.request), "!    ");
    out += "!\n";
    // The version lines in printable ASCII: they are the data's text.
    const std::string nav_version = ascii_text(origin.nav_version_line);
    const std::string apt_version = ascii_text(origin.apt_version_line);
    out += "!  The navaid data (nav.dat), its version line:\n";
    put_wrapped(out, "!    ", nav_version, "!    ");
    out += "!  The airport data (apt.dat), its version line:\n";
    put_wrapped(out, "!    ", apt_version, "!    ");
    put_wrapped(out, "!  Data cycle: ",
                cycle_of(nav_version) + " (navaids), " + cycle_of(apt_version) + " (airports).",
                "!    ");
    // Both licences are worded before they are compared, so two version lines that differ
    // elsewhere but name the same licence give a single statement. Two lines that both name none
    // also compare equal.
    const std::string nav_licence = licence_of(nav_version);
    const std::string apt_licence = licence_of(apt_version);
    put_wrapped(out, "!  Licence of the data: ",
                nav_licence == apt_licence ? nav_licence + ", as both version lines say."
                                           : nav_licence + " (navaids); " + apt_licence +
                                                 " (airports), as the version lines say.",
                "!    ");
    // This fixed text describes what the functions below write: coordinate_text for positions, one
    // decimal for an airport's altitude, range units of 2048 m, name_token for names. A change to
    // one of those formats has to be made here as well, or the script explains itself wrongly.
    out += "!\n"
           "!  THIS SCRIPT IS FOR FLIGHT SIMULATION ONLY. IT IS NOT FOR REAL-WORLD\n"
           "!  NAVIGATION: the data may be out of date.\n"
           "!\n"
           "!  How the data become parameters:\n"
           "!  * Positions are degrees D:M:S to 1/100 of a second: north and east\n"
           "!    positive, south and west negative.\n"
           "!  * Elevations are whole metres (1 ft = 0.3048 m), an airport's altitude\n"
           "!    to a tenth of a metre; runway lengths and widths are in feet.\n"
           "!  * Ranges are in units of 2048 m, from the data's nautical miles, at\n"
           "!    most 255.\n"
           "!  * MAGNETIC VARIATION is written as the data gives it: EAST POSITIVE\n"
           "!    (-3.0 is 3 degrees west). Which sign the simulator expects is not\n"
           "!    documented.\n"
           "!  * Names are the data's, \"_\" for a blank, cut between words to fit\n"
           "!    their fields; letters with marks are written without them.\n"
           "!  * What can't be written is named in a comment with the reason.\n";
    out += double_rule;
    out += '\n';
}

// Writes two directives from two different boxes: the scenery line takes region.bounds, the
// latitude range takes region.band. They are separate tables because their columns have nothing in
// common.
void put_bounds(std::string& out, const Region& region) {
    const DirectiveEntry& scenery_row = first_row_of(Directive::scenery);
    const DirectiveEntry& range_row = first_row_of(Directive::lat_range);
    put_group_head(out, {synopsis(scenery_row) + ";  " + synopsis(range_row), "",
                         "World-set 1 (the simulator's default world). The bounds are the",
                         "region's, grown where they must to take in every position below",
                         "(the runways of an airport on the edge). LAT_RANGE takes in the",
                         "region's latitudes (the whole radius around a named airport) and",
                         "every position below; the file keeps its limits in steps of some",
                         "512 m, so the north limit is the start of the step above them."});
    const RegionBox& b = region.bounds;
    Table scenery;
    // The heading is an ordinary row of the table, so a parameter name longer than its value
    // widens the column too. Its "!" stands in the keyword's column and makes the line a comment.
    add_row(scenery, heading_cells(scenery_row));
    add_row(scenery,
            directive_cells(scenery_row, {{RecordField::header_world, "1"},
                                          {RecordField::header_north, coordinate_text(b.north)},
                                          {RecordField::header_south, coordinate_text(b.south)},
                                          {RecordField::header_east, coordinate_text(b.east)},
                                          {RecordField::header_west, coordinate_text(b.west)}}));
    put_table(out, scenery);
    Table range;
    add_row(range, heading_cells(range_row));
    add_row(range,
            directive_cells(range_row,
                            {{RecordField::range_south, coordinate_text(region.band.south)},
                             {RecordField::range_north, coordinate_text(region.band.north)}}));
    put_table(out, range);
}

void put_area(std::string& out, const ScriptOrigin& origin) {
    const DirectiveEntry& area_row = first_row_of(Directive::area);
    put_group_head(out, {synopsis(area_row) + ": the region that the airports below belong to"});
    // The group's heading is written in either case, so the reader of a script without an area
    // sees why the line is missing.
    if (origin.area.empty()) {
        out += "! (no --area was given: no LOC_AREA line)\n";
        return;
    }
    const std::vector<std::string> cells = directive_cells(
        area_row, {{RecordField::area_name, name_token(origin.area, area_name_width)}});
    // One line needs no lining up, so the keyword and the name are joined directly. The name has
    // been made a token of the field's width by name_token first.
    out += cells[0] + " " + cells[1] + "\n";
}

// The surfaces the data's format names; nullptr for another code.
const char* surface_name(int code) {
    switch (code) {
    case 1:
        return "asphalt";
    case 2:
        return "concrete";
    case 3:
        return "turf or grass";
    case 4:
        return "dirt";
    case 5:
        return "gravel";
    case 12:
        return "dry lakebed";
    case 13:
        return "water";
    case 14:
        return "snow or ice";
    case 15:
        return "transparent";
    default:
        return nullptr;
    }
}

// The wording behind a runway's line, for example "09L/27R asphalt; data codes: markings 3/3,
// approach lights 0/5, edge lights 2". Codes of the two ends are given in the order of the ends.
// The plan's own note comes last, so it is the first to suffer if put_table has to cut a line that
// is too long.
std::string runway_note(const RunwayPlan& plan) {
    const LandRunway& r = *plan.runway;
    const char* surface = surface_name(r.surface);
    std::string note = ascii_text(r.ends[0].number) + "/" + ascii_text(r.ends[1].number) + " " +
                       (surface != nullptr ? surface : "surface " + std::to_string(r.surface));
    note += "; data codes: markings " + std::to_string(r.ends[0].markings) + "/" +
            std::to_string(r.ends[1].markings) + ", approach lights " +
            std::to_string(r.ends[0].approach_lights) + "/" +
            std::to_string(r.ends[1].approach_lights) + ", edge lights " +
            std::to_string(r.edge_lights) + (r.centre_lights != 0 ? ", centre-line lights" : "");
    if (!plan.note.empty()) note += "; " + plan.note;
    return note;
}

// Says in words what the airport's line holds in packed form. It has to agree with put_airport:
// where that writes 0000 for the radio, the text here ends in 0000 and gives the reason, the
// plan's com_fault if there is one.
std::string airport_comment(const AirportPlan& plan) {
    const Airport& a = *plan.airport;
    std::string text = ascii_text(a.icao) + " " + ascii_text(a.name) + ", " +
                       std::to_string(std::lround(a.elevation_ft)) + " ft.";
    if (plan.com != nullptr)
        text += " COM " + ascii_text(plan.com->name) + " " + mhz_text(plan.com->ten_khz) + ".";
    else
        text += " COM: " +
                (plan.com_fault.empty() ? std::string("no tower or unicom frequency")
                                        : plan.com_fault) +
                ", 0000.";
    // The number is the slot's, not a running count: if the first slot is empty and the second is
    // filled, the text names NAV 2 alone, as the fields of the line do.
    for (int k = 0; k < 2; ++k) {
        const IlsStation* ils = plan.nav[k];
        if (ils == nullptr) continue;
        text += " NAV " + std::to_string(k + 1) + " " + ascii_text(ils->localizer->ident) + " " +
                mhz_text(ils->localizer->frequency) + " (" + ascii_text(ils->runway) + ").";
    }
    return text;
}

// "runway 09L/27R", as the data names its ends.
std::string runway_ends(const LandRunway& runway) {
    return "runway " + ascii_text(runway.ends[0].number) + "/" + ascii_text(runway.ends[1].number);
}

// Brings a course into 0 to 359. Rounding comes before the remainder, so 359.6 becomes 360 and
// then 0. The remainder of a negative number is negative in C++: -90.4 gives -90, and adding 360
// gives 270.
long whole_course(double course) {
    const long whole = std::lround(course) % 360;
    return whole < 0 ? whole + 360 : whole;
}

// Writes one airport as a block: a blank line, the wrapped comment, the airport's line, the table
// of its runways and last the runways that can't be written. The runways follow their airport
// directly, with no heading row between, as put_airports has explained the parameters once for all
// airports.
void put_airport(std::string& out, const AirportPlan& plan) {
    out += "\n";
    put_wrapped(out, "! ", airport_comment(plan), "!   ");
    const Airport& a = *plan.airport;
    const ScriptPoint reference = script_point(plan.reference);
    // An empty slot keeps these texts, which the group's heading announces as "0000 and 0 for
    // none"; each parameter of the line needs some text.
    std::string nav[2] = {"0000", "0000"};
    std::string course[2] = {"0", "0"};
    for (int k = 0; k < 2; ++k) {
        const IlsStation* ils = plan.nav[k];
        if (ils == nullptr) continue;
        nav[k] = packed_digits(ils->localizer->frequency);
        course[k] = std::to_string(whole_course(ils->localizer->extra));
    }
    Table airport;
    add_row(airport,
            directive_cells(first_row_of(Directive::airport),
                            {{RecordField::airport_latitude, coordinate_text(reference.latitude)},
                             {RecordField::airport_longitude, coordinate_text(reference.longitude)},
                             {RecordField::airport_altitude, real_text(plan.elevation_m, 1)},
                             {RecordField::airport_heading, heading_text(plan.heading_deg)},
                             {RecordField::airport_com,
                              plan.com != nullptr ? packed_digits(plan.com->ten_khz) : "0000"},
                             {RecordField::airport_nav_1, nav[0]},
                             {RecordField::airport_course_1, course[0]},
                             {RecordField::airport_nav_2, nav[1]},
                             {RecordField::airport_course_2, course[1]},
                             {RecordField::airport_name, name_token(a.name, airport_name_width)}}));
    put_table(out, airport);
    Table runways;
    // The data gives one elevation for the airport, so each of its runways gets the same, in whole
    // metres, while the airport's own line takes a tenth of a metre.
    const std::string elevation = metres_text(a.elevation_ft);
    for (const RunwayPlan& r : plan.runways) {
        // Runways with a fault are passed over here and named after the table, where their
        // comments don't come between the lines.
        if (!r.fault.empty()) continue;
        const ScriptPoint centre = script_point(r.centre);
        // Heading and number are parameters because a rewritten runway needs its cells twice, once
        // as written and once as the data gives them. All other cells are the same in both, so
        // only these two can make the columns differ.
        const auto cells = [&](double heading, int number_byte) {
            return directive_cells(
                first_row_of(Directive::runway),
                {{RecordField::position_power, "100"},
                 {RecordField::runway_latitude, coordinate_text(centre.latitude)},
                 {RecordField::runway_longitude, coordinate_text(centre.longitude)},
                 {RecordField::runway_elevation, elevation},
                 {RecordField::runway_heading, heading_text(heading)},
                 {RecordField::runway_length, std::to_string(r.length_ft)},
                 {RecordField::runway_width, std::to_string(r.width_ft)},
                 {RecordField::runway_markings, "FF"},
                 {RecordField::runway_ident, std::to_string(number_byte)},
                 {RecordField::runway_surface, "0"},
                 {RecordField::runway_lights, "0"},
                 {RecordField::group_1_digits, "000"},
                 {RecordField::group_2_digits, "000"},
                 {RecordField::group_1_count, "0"},
                 {RecordField::group_1_angle, "0"},
                 {RecordField::group_2_count, "0"},
                 {RecordField::group_2_angle, "0"}});
        };
        if (r.rewrite.empty()) {
            // With no measured cells given, the row's own cells set the widths.
            add_row(runways, cells(r.heading_deg, r.number_byte), runway_note(r));
            continue;
        }
        // The columns line up as for the runway as the data gives it, so that the
        // airport's other lines stay as they would be without the rewrite.
        std::string rewritten;
        put_wrapped(rewritten, "! rewritten: ", runway_ends(*r.runway) + ": " + r.rewrite, "!   ");
        // The comment that explains the rewrite goes below the line as lines_after, already
        // wrapped and ended by a newline. If the data's heading is "89.5" and the written one
        // "269.67", the row counts 4 characters for that column and not 6.
        add_row(runways, cells(r.heading_deg, r.number_byte), runway_note(r), rewritten,
                cells(r.data_heading_deg, r.data_number_byte));
    }
    put_table(out, runways);
    for (const RunwayPlan& r : plan.runways)
        if (!r.fault.empty())
            put_wrapped(out, "! left out: ", runway_ends(*r.runway) + ": " + r.fault, "!   ");
}

// Each airport the region knows of ends up in one of three places: written with its runways, named
// as left out because none of its runways can be written, or only counted because its runways are
// shorter than asked for.
void put_airports(std::string& out, const Region& region) {
    // The runway's synopsis is split over two lines: parameters 0 to 9, then those from 10 on. The
    // count passed for the second line is the full parameter count, more than is left, and
    // synopsis_part stops at the last one.
    const DirectiveEntry& runway_row = first_row_of(Directive::runway);
    put_group_head(out, {"Airports: a LOC_AIRPORT line, then a RUNWAY line for each land runway.",
                         "",
                         synopsis(first_row_of(Directive::airport)),
                         " lat lon  the middle of the box around the runway ends",
                         " alt      the airport's elevation in metres",
                         " heading  the true heading of its longest runway (what the simulator",
                         "          does with this field is not documented)",
                         " com      the tower frequency, or else the unicom, as the four digits",
                         "          after the leading 1 (2447 for 124.47 MHz); 0000 for none",
                         " nav1/2   the frequencies of its first two ILS, written the same way,",
                         "          with their true courses in whole degrees; 0000 and 0 for none",
                         "",
                         synopsis_part("RUNWAY  ", runway_row, 0, 10),
                         synopsis_part("        ", runway_row, 10, runway_row.parameter_count),
                         " The centre is midway between the two ends the data gives, the true",
                         " heading is from the first end to the second (the first end is where",
                         " an aircraft landing on that heading touches down), the length is their",
                         " distance on the great circle, the elevation the airport's; the ident",
                         " is the first end's number, + 64 L, + 128 R, + 192 C.",
                         " marks FF, surface 0, lights 0, end digits 000 and 000 and no VASI: the",
                         " codes of these fields are not documented, so these are the values of",
                         " the example scripts. The comment behind each line gives the data's",
                         " own codes for them."});
    for (const AirportPlan& plan : region.airports)
        put_airport(out, plan);
    for (const Airport* airport : region.airports_left_out)
        put_wrapped(out, "! left out: ",
                    "airport " + ascii_text(airport->icao) + " " + ascii_text(airport->name) +
                        ": none of its land runways can be written",
                    "!   ");
    // The newline in the lead sets the remark off by an empty line; further lines begin with the
    // plain "! ".
    if (region.airports_too_short > 0)
        put_wrapped(out, "\n! ",
                    std::to_string(region.airports_too_short) +
                        " airports of the region have no runway as long as --min-runway asks: "
                        "they are not written.",
                    "! ");
    // Said only when none of the three kinds of airport occurs; otherwise the lines above already
    // tell why there is no airport line.
    if (region.airports.empty() && region.airports_left_out.empty() &&
        region.airports_too_short == 0)
        out += "! (no airport with a land runway in the region)\n";
}

std::string station_label(const NavRecord& record) {
    return ascii_text(record.ident) + " (" + ascii_text(record.name) + ")";
}

// Names the left-out stations of the given record codes, so that they appear in the group they
// would have been written in. A code that no group passes gets no line here, although count_script
// counts its stations, so a new kind of station has to be added to one of the calls.
void put_left_out(std::string& out, const Region& region, std::initializer_list<int> codes) {
    for (const LeftOutStation* station : region.left_out) {
        if (std::find(codes.begin(), codes.end(), station->record->code) == codes.end()) continue;
        put_wrapped(out, "! left out: ",
                    station_label(*station->record) + ": " + ascii_text(station->reason), "!   ");
    }
}

// A station's position and elevation, for the fields of its directive.
struct PositionTexts {
    std::string latitude;
    std::string longitude;
    std::string elevation;
};

// Takes position and elevation apart from a record, because an ILS is placed where its glide path
// meets the runway and not at its localizer. The overload below serves the stations that stand at
// their record's own position.
PositionTexts position_texts(GeoPoint position, double elevation_ft) {
    const ScriptPoint point = script_point(position);
    return {coordinate_text(point.latitude), coordinate_text(point.longitude),
            metres_text(elevation_ft)};
}

PositionTexts position_texts(const NavRecord& record) {
    return position_texts(position_of(record), record.elevation_ft);
}

// The range comes from the shared ranges and not straight from the record: range_written gives the
// units for the line and a note, which goes behind the line as its comment. The DME and TACAN
// parts have no line of their own and show only in the flags.
void put_vors(std::string& out, const Region& region, const StationRanges& ranges) {
    const DirectiveEntry& vor_row = first_row_of(Directive::vor);
    put_group_head(out, {synopsis(vor_row),
                         " var    the magnetic variation the station is aligned to, as the",
                         "        data gives it: EAST POSITIVE (the sign the simulator expects",
                         "        is not documented)",
                         " flags  1 DME, + 2 TACAN: from the DME row of the same identifier",
                         "        and frequency at the station (a VORTAC is 3)"});
    Table table;
    add_row(table, heading_cells(vor_row));
    for (const VorStation* vor : region.vors) {
        const NavRecord& r = *vor->vor;
        const PositionTexts place = position_texts(r);
        // The parts are separate bits, so adding them is the same as combining them: 1 for a DME
        // and 2 for a TACAN make the 3 of a VORTAC, and a plain VOR has 0.
        const int flags = (vor->dme ? station_flag_dme : 0) + (vor->tacan ? station_flag_tacan : 0);
        const WrittenRange range = range_written(ranges, r);
        add_row(
            table,
            directive_cells(
                vor_row, {{RecordField::station_range, std::to_string(range.units)},
                          {RecordField::station_latitude, place.latitude},
                          {RecordField::station_longitude, place.longitude},
                          {RecordField::station_elevation, place.elevation},
                          {RecordField::station_variation, real_text(r.extra, 3)},
                          {RecordField::station_channel, mhz_text(r.frequency)},
                          {RecordField::station_flags, std::to_string(flags)},
                          {RecordField::station_ident, ident_token(r.ident, station_ident_width)},
                          {RecordField::station_name, name_token(r.name, station_name_width)}}),
            range.note);
    }
    // The heading row is always there, so a table with stations has at least two rows; without
    // this test an empty group would show column names above nothing.
    if (table.rows.size() > 1) put_table(out, table);
    put_left_out(out, region, {nav_vor});
    // This looks at the written stations alone, so it can follow comments about VORs that were
    // left out.
    if (region.vors.empty()) out += "! (no VOR in the region)\n";
}

// What the comment behind a localizer alone says: its kind, and why it has no glide
// slope.
std::string localizer_note(const IlsStation& ils) {
    // The kind is the last word of the localizer's name in the data.
    const std::string kind = ascii_text(last_word(ils.localizer->name));
    // The order of the tests matters for the reason given: a record of the kind that stands alone
    // has no glide slope to miss, so it is settled first. Then comes a glide slope that was
    // dropped, with its reason, and what remains is one that the data doesn't hold.
    if (ils.localizer->code == nav_localizer_alone) return kind + ", no glide slope";
    if (!ils.glide_slope_dropped.empty())
        return kind + ", the localizer alone: " + ascii_text(ils.glide_slope_dropped);
    return kind + ", its glide slope not in the data: the localizer alone";
}

// Writes full ILS and lone localizers into one table, since both use the same directive; the
// flags, the slope and the comment tell them apart. Frequency, identifier, name and course come
// from the localizer's record, position and elevation from the plan of the station.
void put_ils(std::string& out, const Region& region, const StationRanges& ranges) {
    const DirectiveEntry& ils_row = first_row_of(Directive::ils);
    put_group_head(out, {synopsis(ils_row),
                         " lat lon elev  where the glide path meets the runway: on the",
                         "         localizer's course line abeam the glide-slope antenna, at",
                         "         the antenna's elevation (a localizer alone: its own)",
                         " var     0: the data gives no variation for a localizer",
                         " flags   128 localizer + 64 glide slope (192), + 1 for a DME of",
                         "         the same identifier and frequency (193)",
                         " course  the localizer's true course;  slope  the glide slope's angle",
                         "A localizer without glide slope (LOC, LDA, SDF) has flags 128 (129",
                         "with a DME) and slope 0; the comment behind it names its kind."});
    Table table;
    add_row(table, heading_cells(ils_row));
    for (const IlsStation* ils : region.ils) {
        const NavRecord& r = *ils->localizer;
        const PositionTexts place = position_texts(ils->position, ils->elevation_ft);
        const bool has_glide_slope = ils->glide_slope != nullptr;
        // A localizer with glide slope and DME gives 128 + 64 + 1 = 193, one without either gives
        // 128.
        const int flags = station_flag_localizer +
                          (has_glide_slope ? station_flag_glide_slope : 0) +
                          (ils->dme != nullptr ? station_flag_dme : 0);
        const WrittenRange range = range_written(ranges, r);
        // A full ILS starts with an empty note. The range's note is added behind the localizer's,
        // and "; " is put between them only when both exist.
        std::string note = has_glide_slope ? "" : localizer_note(*ils);
        if (!range.note.empty()) note += (note.empty() ? "" : "; ") + range.note;
        add_row(
            table,
            directive_cells(
                ils_row, {{RecordField::station_range, std::to_string(range.units)},
                          {RecordField::station_latitude, place.latitude},
                          {RecordField::station_longitude, place.longitude},
                          {RecordField::station_elevation, place.elevation},
                          {RecordField::station_variation, "0"},
                          {RecordField::station_channel, mhz_text(r.frequency)},
                          {RecordField::station_flags, std::to_string(flags)},
                          {RecordField::station_ident, ident_token(r.ident, station_ident_width)},
                          {RecordField::station_name, name_token(r.name, station_name_width)},
                          {RecordField::ils_course, real_text(r.extra, 3)},
                          {RecordField::ils_glide_slope,
                           has_glide_slope ? real_text(ils->glide_slope_deg, 2) : "0"}}),
            note);
    }
    if (table.rows.size() > 1) put_table(out, table);
    put_left_out(out, region, {nav_localizer, nav_localizer_alone});
    if (region.ils.empty()) out += "! (no ILS in the region)\n";
}

// The frequency is held as a whole number of kHz, so ".0" is appended as text: 362 becomes
// "362.0".
void put_ndbs(std::string& out, const Region& region, const StationRanges& ranges) {
    const DirectiveEntry& ndb_row = first_row_of(Directive::ndb);
    put_group_head(out, {synopsis(ndb_row), " freq  kHz"});
    Table table;
    add_row(table, heading_cells(ndb_row));
    for (const NavRecord* r : region.ndbs) {
        const PositionTexts place = position_texts(*r);
        const WrittenRange range = range_written(ranges, *r);
        add_row(table,
                directive_cells(ndb_row,
                                {{RecordField::ndb_range, std::to_string(range.units)},
                                 {RecordField::ndb_latitude, place.latitude},
                                 {RecordField::ndb_longitude, place.longitude},
                                 {RecordField::ndb_elevation, place.elevation},
                                 {RecordField::ndb_frequency, std::to_string(r->frequency) + ".0"},
                                 {RecordField::ndb_ident, ident_token(r->ident, ndb_ident_width)},
                                 {RecordField::ndb_name, name_token(r->name, ndb_name_width)}}),
                range.note);
    }
    if (table.rows.size() > 1) put_table(out, table);
    put_left_out(out, region, {nav_ndb});
    if (region.ndbs.empty()) out += "! (no NDB in the region)\n";
}

// Markers have no range and no identifier in their directive, so the shared ranges aren't needed,
// and the name that tells the approach goes into the comment behind the line.
void put_markers(std::string& out, const Region& region) {
    put_group_head(out, {"OM, MM, IM  lat lon elev: the outer, middle and inner marker",
                         "beacons; the comment behind each names its approach."});
    // The region keeps the outer markers first; the table's rows are IM, MM, OM.
    const DirectiveEntry* inner_row = &first_row_of(Directive::marker);
    // Depends on the three marker rows standing next to each other in the language table with the
    // inner one first: kind 0, the outer marker, is found two rows further on. Changing either
    // order would write markers under the wrong keyword.
    const DirectiveEntry* rows[3] = {inner_row + 2, inner_row + 1, inner_row};
    for (int kind = 0; kind < 3; ++kind) {
        // Each kind has its own table, so the widths are measured for each kind by itself. There
        // is no heading row.
        Table table;
        for (const NavRecord* r : region.markers[kind]) {
            const PositionTexts place = position_texts(*r);
            add_row(
                table,
                directive_cells(*rows[kind], {{RecordField::marker_latitude, place.latitude},
                                              {RecordField::marker_longitude, place.longitude},
                                              {RecordField::marker_elevation, place.elevation}}),
                ascii_text(r->name));
        }
        // An empty table writes nothing, so no test of its size is needed here.
        put_table(out, table);
    }
    put_left_out(out, region, {nav_outer_marker, nav_middle_marker, nav_inner_marker});
    if (region.markers[0].empty() && region.markers[1].empty() && region.markers[2].empty())
        out += "! (no marker beacon in the region)\n";
}

} // namespace

// Counts from the plans and not from the text, relying on runways_written being the number of
// runways that put_airport gives a line.
ScriptCounts count_script(const Region& region) {
    ScriptCounts counts;
    counts.airports = static_cast<long>(region.airports.size());
    for (const AirportPlan& plan : region.airports) {
        counts.runways += plan.runways_written;
        // Of an airport with 3 runways of which 2 are written, 2 go to the runways and 1 to what
        // is left out.
        counts.left_out += static_cast<long>(plan.runways.size()) - plan.runways_written;
    }
    counts.vors = static_cast<long>(region.vors.size());
    counts.ils = static_cast<long>(region.ils.size());
    counts.ndbs = static_cast<long>(region.ndbs.size());
    for (const auto& kind : region.markers)
        counts.markers += static_cast<long>(kind.size());
    // An airport that is left out as a whole counts once, whatever the number of its runways.
    // Airports with too short a runway and DMEs without a station are not part of this total; the
    // script states those numbers in remarks of their own.
    counts.left_out += static_cast<long>(region.left_out.size() + region.airports_left_out.size());
    return counts;
}

// The order of the calls is the order of the script, and the headings rely on it: the area's says
// that the airports below belong to it, the header's that the positions follow.
std::string region_script(const Region& region, const ScriptOrigin& origin) {
    std::string out;
    put_header(out, region, origin);
    put_bounds(out, region);
    put_area(out, origin);
    put_airports(out, region);
    // Worked out once from the whole region and handed to the three groups that write a range, so
    // VORs, ILS and NDBs draw on the same result.
    const StationRanges ranges = written_ranges(region);
    put_vors(out, region, ranges);
    put_ils(out, region, ranges);
    put_ndbs(out, region, ranges);
    put_markers(out, region);
    // These DMEs have no group to be named in, so their number is given once after the last group;
    // with none, the remark is omitted.
    if (region.lone_dmes > 0)
        put_wrapped(out, "\n! ",
                    std::to_string(region.lone_dmes) +
                        " DMEs in the region belong to no station written here (a DME alone, a "
                        "TACAN, or one whose station is left out): no directive takes a DME "
                        "alone, so they are not written.",
                    "! ");
    out += "\n! End of the script\n";
    return out;
}
