// veskar-import as a user runs it: the script of each fixture region compiles with
// VESKAR --check -W -Werror without an error or a warning, and veskar-dump --script of
// the compiled file compiles back into the same bytes; the LAT_RANGE band as VESKAR
// stores it, runway numbers of every form, localizers alone; the command lines (help,
// version, usage errors, -q), -o written whole or not at all, data that can't be
// read, cut short or damaged, bad lines shown as short escaped excerpts, memory that
// stays bounded and runs out with a message, output that can't be written, and
// regions past a section limit.
#include "import_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// What one run left behind, gathered by run() after the shell has returned. The tests compare err
// whole wherever they can, so that an extra warning fails them even when the status is right.
struct ProgramRun {
    // Stays -1 unless the shell exits normally. A program killed by a signal usually shows here as
    // the shell reports it, 128 plus the signal's number, so a crash doesn't match the 0, 1 or 2
    // that the tests expect.
    int status = -1;
    std::string out;
    std::string err;
};

// How the shell runs the program.
struct Shell {
    // Placed between the cd and the program's name, so a value has to end in its own "&& ", as
    // small_address_space does; without it the program's name would become an argument of the
    // command before it.
    std::string before;               // run first in the same shell, such as a ulimit
    // Goes into the command unquoted, so it can be any redirection: "> /dev/full" for a full
    // device or ">&-" for a closed descriptor. The out of the result comes from out.txt and means
    // something only with the default.
    std::string output = "> out.txt"; // where standard output goes
};

// Runs the program with the arguments (already quoted) in a folder of its own.
ProgramRun run(const std::string& program, const std::string& arguments, const fs::path& where,
               const Shell& shell = {}) {
    // The cd comes first, so relative names in the arguments, and out.txt and err.txt, belong to
    // the folder. Folder and program stand in single quotes, which take spaces but no single quote
    // inside. Input from /dev/null ends at once, so a program that reads it can't hang the test.
    const std::string command = "cd '" + where.string() + "' && " + shell.before + "'" + program +
                                "' " + arguments + " " + shell.output + " 2> err.txt < /dev/null";
    const int status = std::system(command.c_str());
    ProgramRun result;
    // std::system gives a wait status, not the exit code: on Linux an exit with 2 comes back as
    // 512. WEXITSTATUS is valid only once WIFEXITED holds, hence the test before it.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = file_text(where / "out.txt");
    result.err = file_text(where / "err.txt");
    return result;
}

std::string fixtures_arguments() {
    // The paths are quoted here because run() puts its arguments into the shell command as they
    // are.
    return "--nav '" + fixture_path("nav.dat") + "' --apt '" + fixture_path("apt.dat") + "'";
}

// Counts lines that begin at the first column with the keyword and a space, so records in a
// comment (which begins with "!") and longer words with the same beginning are not counted. The
// keyword may be a longer piece of a line, as the count of one ILS by its position shows.
int count_lines_starting(const std::string& text, const std::string& keyword) {
    int count = 0;
    std::istringstream lines(text);
    // getline also delivers a last line that has no line end, so a script cut at its end is still
    // counted in full.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(keyword + " ", 0) == 0) ++count;
    return count;
}

// Every byte of the text is printable ASCII or a line end.
bool is_terminal_safe(const std::string& text) {
    for (const char c : text) {
        // Plain char may be signed: the byte 0xFF would then be -1 instead of 255. The cast gives
        // the same ranges on every platform. Tabs and carriage returns count as unprintable here
        // too; of the control bytes just '\n' passes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte != '\n' && (byte < 0x20 || byte >= 0x7f)) return false;
    }
    return true;
}

// The script compiles without a diagnostic (VESKAR --check -W -Werror), and the dump of
// the file gives it back.
void expect_compiles_clean(const std::string& script, int expected_records) {
    // The ASSERT lines in this function leave this function and not the calling test, which goes
    // on with its own checks after a failure here.
    const fs::path where = test_folder();
    put_file(where / "region.vsk", script);
    // The empty err is asked for as well as status 0, so a diagnostic that doesn't change the exit
    // status is caught too. This run names no output file; the next one compiles the same script
    // into region.bgl for the dump.
    const ProgramRun check = run(VESKAR_EXECUTABLE, "--check -W -Werror region.vsk", where);
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.err, "");
    const ProgramRun compile =
        run(VESKAR_EXECUTABLE, "-q --strict -W region.vsk region.bgl", where);
    ASSERT_EQ(compile.status, 0) << compile.err;
    const ProgramRun dump = run(VESKAR_DUMP_EXECUTABLE, "--script region.bgl", where);
    ASSERT_EQ(dump.status, 0) << dump.err;
    int records = 0;
    // The keywords that are compared and added up. A record type missing from this list would go
    // unnoticed in both counts, so a new one belongs here and in the expected_records of the
    // callers. SCENERY lines are not among them.
    for (const char* keyword :
         {"LOC_AREA", "LOC_AIRPORT", "RUNWAY", "VOR", "ILS", "NDB", "OM", "MM", "IM"}) {
        EXPECT_EQ(count_lines_starting(dump.out, keyword), count_lines_starting(script, keyword))
            << keyword;
        // Added up from the script and not from the dump: expected_records then pins what the
        // importer wrote, while the comparison above pins what survived compiling and dumping.
        records += count_lines_starting(script, keyword);
    }
    EXPECT_EQ(records, expected_records);
    // The counts can't show a coordinate or a frequency that changed on the way. Compiling the
    // dump again and comparing the two files byte for byte does.
    put_file(where / "again.vsk", dump.out);
    const ProgramRun again = run(VESKAR_EXECUTABLE, "-q again.vsk again.bgl", where);
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(file_text(where / "again.bgl"), file_text(where / "region.bgl"));
}

TEST(ImportEndToEnd, ABoxOfTheFixturesCompilesCleanAndRoundTrips) {
    // The box runs from 47 to 48 degrees north and 8 to 9 east, in the order south, west, north,
    // east. --area adds the one LOC_AREA among the 22 records.
    const ProgramRun import =
        run(VESKAR_IMPORT_EXECUTABLE, fixtures_arguments() + " --box 47 8 48 9 --area TESTLAND",
            test_folder());
    ASSERT_EQ(import.status, 0) << import.err;
    // Nothing may be on standard error although two ILS come out as localizers alone and one
    // runway is left out: for these the script's own comments, checked below, are the whole
    // message.
    EXPECT_EQ(import.err, "");
    // 1 area, 3 airports, 5 runways, 4 VOR, 4 ILS (two of them localizers alone), 2 NDB,
    // 3 markers.
    expect_compiles_clean(import.out, 22);
    EXPECT_NE(import.out.find("!  Made with: veskar-import --nav"), std::string::npos);
    EXPECT_NE(import.out.find("!  Data cycle: 2099.01 (navaids), 2099.01 (airports).\n"),
              std::string::npos);
    EXPECT_NE(import.out.find("!  Licence of the data: the GNU General Public License, version 2 "
                              "or (at\n!    your option) any later version, as both version "
                              "lines say.\n"),
              std::string::npos);
    EXPECT_NE(import.out.find("EAST POSITIVE"), std::string::npos);
    // The "\n" at both ends makes the text match a whole line from its first column, so the same
    // words inside a comment, or with something added behind them, would not do.
    EXPECT_NE(import.out.find("\nLOC_AIRPORT 47:27:00.00 8:30:54.00 426.7 89.99 1850 0950 270 "
                              "0990 90 Testville_International\n"),
              std::string::npos);
    // An ILS with a glide slope stands where the glide path meets the runway: on the
    // localizer's course line abeam the glide-slope antenna (27R's localizer is at
    // 8:29:24, beyond the runway's west end, the glide slope's at 8:31:30); a localizer alone
    // at its own antenna.
    EXPECT_NE(import.out.find("\nILS 16    47:27:36.47 8:31:30.02 430  0   109.50 193   ITA   "
                              "XTST_27R_ILS-cat-I  269.67 3.0\n"),
              std::string::npos);
    EXPECT_NE(import.out.find("\nILS 16    47:27:17.53 8:30:18.03 430  0   109.90 192   ITB   "
                              "XTST_09R_ILS-cat-II 89.7   3.25\n"),
              std::string::npos);
    EXPECT_NE(import.out.find("\nILS 16    47:27:36.00 8:32:24.00 430  0   111.50 128   ITC   "
                              "XTST_09L_ILS-cat-I  89.67  0  ! ILS-cat-I, its glide slope not in "
                              "the data: the localizer alone\n"),
              std::string::npos);
    EXPECT_NE(import.out.find("\nILS 16    47:27:18.00 8:29:24.00 430  0   108.10 128   ILC   "
                              "XTST_27L_LOC        269.7  0  ! LOC, no glide slope\n"),
              std::string::npos);
    // A runway whose two ends coincide has no direction to compute a heading from, so it appears
    // as a comment in place of a RUNWAY record.
    EXPECT_NE(import.out.find("\n! left out: runway 18/36: both its ends are at one place\n"),
              std::string::npos);
}

TEST(ImportEndToEnd, AirportsAcrossTheDateLineAndInTheSouthCompileClean) {
    const fs::path where = test_folder();
    // The runway itself crosses the line, from 179.99 to -179.97. Its ends are 0.04 degrees apart,
    // but a plain subtraction gives 359.96, and a plain average of the two puts the middle near
    // longitude 0.
    put_file(where / "apt.dat",
             apt_head + "1 10 0 0 XDAT Dateline Field\n"
                        "100 45 1 0 0.25 1 3 0 09 -16.8 179.99 0 0 3 4 1 1 27 -16.8 -179.97 0 0 "
                        "3 4 1 1\n54 11810 Dateline Tower\n99\n");
    put_file(where / "nav.dat", nav_head + "3 -16.7 -179.9 30 11300 130 12.5 DAT DATELINE VOR-DME\n"
                                           "12 -16.7 -179.9 30 11300 130 0.0 DAT DATELINE VOR-DME\n"
                                           "2 -16.9 179.8 30 410 50 0.0 DL DATELINE NDB\n99\n");
    // West is 179 and east is -179, so west is the larger number: the box is the two degrees
    // across the date line and must not be refused or taken for the other 358. SCENERY lists the
    // same bounds as north, south, east, west.
    const ProgramRun by_box =
        run(VESKAR_IMPORT_EXECUTABLE, "--nav nav.dat --apt apt.dat --box -17 179 -16 -179", where);
    ASSERT_EQ(by_box.status, 0) << by_box.err;
    EXPECT_NE(by_box.out.find("\nSCENERY 1     -16:00:00.00 -17:00:00.00 -179:00:00.00 "
                              "179:00:00.00\n"),
              std::string::npos);
    // Four records: the airport, its runway, one VOR and the NDB. The rows of type 3 and 12 share
    // name, place and frequency and make one VOR between them. Without --area there is no LOC_AREA
    // to count.
    expect_compiles_clean(by_box.out, 4);
    // The same field by distance instead of by box. The VOR is about 8 NM and the NDB about 13 NM
    // from the runway's middle, both within the 20, provided that the difference of longitudes is
    // taken the short way across the date line.
    const ProgramRun by_airport = run(
        VESKAR_IMPORT_EXECUTABLE, "--nav nav.dat --apt apt.dat --airport XDAT --radius 20", where);
    ASSERT_EQ(by_airport.status, 0) << by_airport.err;
    EXPECT_NE(by_airport.out.find(
                  "\n!  Region: the airport XDAT and the navaids within 20.0 NM of it.\n"),
              std::string::npos);
    expect_compiles_clean(by_airport.out, 4);
}

// The number behind "KEY": {"raw": in the text from at on, or npos's stand-in.
long long raw_after(const std::string& text, const std::string& key, std::size_t at = 0) {
    // The mark repeats the dump's spacing exactly, one space after each colon; a change in the
    // layout of --json would make the search fail.
    const std::string mark = "\"" + key + "\": {\"raw\": ";
    const std::size_t found = text.find(mark, at);
    // The lowest long long can't be taken for a latitude or a step, so a missing key shows up in
    // the comparisons and isn't read as 0, which would be the equator.
    if (found == std::string::npos) return std::numeric_limits<long long>::min();
    // stoll reads the sign and the digits and stops at the first character that is neither, so the
    // rest of the JSON line needs no cutting off.
    return std::stoll(text.substr(found + mark.size()));
}

// The band is half open: a position on the south step is in it, one on the north step is not.
// positions is counted beside outside because an outside of 0 would also result if no position had
// been recognised at all.
struct StoredBand {
    long long south = 0, north = 0; // the steps LAT_RANGE keeps
    int outside = 0;                // positions stored outside [south, north)
    int positions = 0;
};

// LAT_RANGE's steps as VESKAR stores the script, and each record's latitude against
// them, from veskar-dump --json. A step is 65536 of the simulator's units: 512 of a
// runway's whole metres, 256 of the three bytes of a station or a marker.
StoredBand stored_band(const std::string& script) {
    const fs::path where = test_folder();
    put_file(where / "band.vsk", script);
    // EXPECT and not ASSERT, since ASSERT returns without a value and can't be used in a function
    // that returns a StoredBand.
    EXPECT_EQ(run(VESKAR_EXECUTABLE, "-q band.vsk band.bgl", where).status, 0);
    const ProgramRun dump = run(VESKAR_DUMP_EXECUTABLE, "--json band.bgl", where);
    StoredBand band;
    // The keys "south" and "north" are looked for from here on, so that the same keys earlier in
    // the dump are not taken. If the prefix is missing, find gives npos, and the searches that
    // start there fail too.
    const std::size_t prefix = dump.out.find("\"range_prefix\"");
    band.south = raw_after(dump.out, "south", prefix);
    band.north = raw_after(dump.out, "north", prefix);
    std::istringstream lines(dump.out);
    // Works line by line and so relies on the dump keeping a record's directive and its latitude
    // on one line. Lines that lack either of them, such as the range prefix, are passed over.
    for (std::string line; std::getline(lines, line);) {
        const std::size_t directive = line.find("\"directive\": \"");
        if (directive == std::string::npos || line.find("\"latitude\"") == std::string::npos)
            continue;
        // 14 is the length of the mark "directive": " with its quotes, colon and space. The
        // keyword runs from behind it to the next quote.
        const std::string keyword =
            line.substr(directive + 14, line.find('"', directive + 14) - directive - 14);
        // How many of the record's own latitude units make one step. With step 8954, a RUNWAY is
        // in the band's first step from 8954 * 512 = 4584448 up to but not including 8955 * 512 =
        // 4584960. An airport's latitude is in the simulator's units themselves, so its factor is
        // the full 65536.
        const long long per_step = keyword == "RUNWAY"        ? 512
                                   : keyword == "LOC_AIRPORT" ? 65536
                                                              : 256;
        const long long latitude = raw_after(line, "latitude");
        ++band.positions;
        // Comparing in the stored units keeps this in whole numbers: a position one unit past the
        // edge is seen, which a comparison of rounded degrees could miss.
        if (latitude < band.south * per_step || latitude >= band.north * per_step) ++band.outside;
    }
    return band;
}

// The simulator's latitude units of a step's start, in degrees.
double step_degrees(long long step) {
    // 90 degrees are 1280224000 units, so a degree is about 217.05 steps and a step about 0.0046
    // degrees. Step 8954 begins at about 41.2528. The cast comes first so that the whole product
    // is computed in double.
    return static_cast<double>(step) * 65536 * 90 / 1280224000.0;
}

TEST(ImportEndToEnd, TheLatitudeBandHoldsTheRadiusAndEveryPositionAsStored) {
    const fs::path where = test_folder();
    // An airport with an NDB and an outer marker to its north within the radius, and
    // stations on the edges of a box (edges are in it).
    put_file(where / "apt.dat",
             apt_head + "1 10 0 0 XACK Nantucket\n"
                        "100 45 1 0 0.25 1 3 0 06 41.247 -70.07 0 0 3 4 1 1 24 41.26 -70.05 0 0 "
                        "3 4 1 1\n99\n");
    put_file(where / "nav.dat",
             nav_head + "2 41.3400 -70.0600 30 382 25 0.0 TUK NANTUCKET NDB\n"
                        "7 41.3050 -70.0300 30 0 0 240.0 IACK XACK 24 OM\n"
                        "2 42.0000 -70.5000 30 300 25 0.0 NE NORTH EDGE NDB\n"
                        "3 41.0000 -70.5000 30 11500 130 -15.0 SE SOUTH EDGE VOR\n99\n");
    // 41.2535 is the middle of the runway's ends, (41.247 + 41.26) / 2, and 15 NM are about 15 /
    // 60 = 0.25 degrees of latitude, taken here slightly smaller. The radius gives four records
    // (airport, runway, NDB, marker); the box adds the two stations on its edges. The second case
    // gives the same code in small letters.
    const struct {
        const char* region;
        int records;
        double south, north; // what the band must hold, in degrees
    } cases[] = {
        {"--airport XACK --radius 15", 4, 41.2535 - 0.2498, 41.2535 + 0.2498},
        {"--airport xack --radius 15", 4, 41.2535 - 0.2498, 41.2535 + 0.2498},
        {"--box 41 -71 42 -70", 6, 41, 42},
    };
    for (const auto& c : cases) {
        const ProgramRun import =
            run(VESKAR_IMPORT_EXECUTABLE, std::string("--nav nav.dat --apt apt.dat ") + c.region,
                where);
        ASSERT_EQ(import.status, 0) << c.region << import.err;
        expect_compiles_clean(import.out, c.records);
        const StoredBand band = stored_band(import.out);
        // Guards the check below it: if the dump changed so that stored_band recognised no line,
        // outside would be 0 and prove nothing.
        EXPECT_GE(band.positions, 3) << c.region;
        EXPECT_EQ(band.outside, 0) << c.region;
        // South may fall exactly on the bound, as the band includes its south step. North has to
        // lie strictly above, because the north step is excluded: a band ending at exactly 42
        // degrees would leave out the station on the box's 42 degree edge.
        EXPECT_LE(step_degrees(band.south), c.south) << c.region;
        EXPECT_GT(step_degrees(band.north), c.north) << c.region;
    }
}

// The tenth token of each RUNWAY line, its number, with the comment behind it.
std::vector<std::string> runway_numbers(const std::string& script) {
    std::vector<std::string> numbers;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("RUNWAY ", 0) != 0) continue;
        std::istringstream tokens(line);
        std::string token;
        // Each pass overwrites token, so after ten passes it holds the tenth word: RUNWAY, 100,
        // latitude, longitude, altitude, heading, length, width, surface, number.
        for (int k = 0; k < 10; ++k)
            tokens >> token;
        // Each RUNWAY line is expected to carry a comment with a semicolon in it. From "! 09/27
        // asphalt; data codes..." the part between "! " and ";" is kept, which gives "27 09/27
        // asphalt" for a runway written as 27.
        const std::size_t comment = line.find("! ");
        // "(noted)" stands for one of three remarks with which the script explains a number it did
        // not take straight from the data. They are looked for on the RUNWAY line itself; a remark
        // on a comment line of its own does not count.
        numbers.push_back(token + " " +
                          line.substr(comment + 2, line.find(';', comment) - comment - 2) +
                          (line.find(" read as ") != std::string::npos ||
                                   line.find(" from the heading") != std::string::npos ||
                                   line.find(" has no place") != std::string::npos
                               ? " (noted)"
                               : ""));
    }
    return numbers;
}

TEST(ImportEndToEnd, RunwayNumbersOfEveryFormCompileClean) {
    const fs::path where = test_folder();
    // Leverkusen's runway heads 150.53 degrees true, 04S about 40; the others head east.
    const char* const leverkusen = "51.0 7.0 0 0 0 0 0 0 %s 50.9913 7.0078102 0 0 0 0 0 0\n";
    const char* const north_east = "51.0 7.0 0 0 0 0 0 0 %s 51.01033 7.01378 0 0 0 0 0 0\n";
    const char* const east = "51.0 7.0 0 0 0 0 0 0 %s 51.0 7.02 0 0 0 0 0 0\n";
    // Each row is the name of the first end, the name of the second, and a pattern for the rest of
    // the data line. The pattern is used as a printf format and must hold exactly one %s, where
    // the second name goes.
    const struct {
        const char* first;
        const char* second;
        const char* row;
    } rows[] = {
        {"15", "33", leverkusen}, {"015", "033", leverkusen}, {"150", "330", leverkusen},
        {"09L", "27R", east},     {"09C", "27C", east},       {"04S", "22S", north_east},
        {"N", "S", east},         {"xx", "xx", east},         {"H1", "H2", east},
        {"009", "027", east},     {"0009", "0027", east},
    };
    std::string apt = apt_head + "1 150 0 0 EDKL Leverkusen\n";
    for (const auto& r : rows) {
        char ends[200];
        // Only the second half of the data line goes through the format. The longest pattern is
        // far below the 200 bytes, and snprintf would cut rather than write past the end.
        std::snprintf(ends, sizeof ends, r.row, r.second);
        apt += std::string("100 20 1 0 0.25 0 0 0 ") + r.first + " " + ends;
    }
    put_file(where / "apt.dat", apt + "99\n");
    put_file(where / "nav.dat", nav_head + "99\n");
    // The airport is given as "edkl" and the data has EDKL: the code is matched without regard to
    // case.
    const ProgramRun import =
        run(VESKAR_IMPORT_EXECUTABLE, "--nav nav.dat --apt apt.dat --airport edkl", where);
    ASSERT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(import.err, "");
    // One airport and the 11 rows above. Forms that carry no usable number, such as xx/xx, still
    // give a RUNWAY record and are not dropped.
    expect_compiles_clean(import.out, 1 + 11);
    // A side letter is added into the number: 73 is 9 + 64 for 09L and 201 is 9 + 192 for 09C.
    // N/S, xx/xx and H1/H2 have no number, so the eastward heading of 90 degrees gives 9. 150/330
    // is read as a heading in degrees, 15. The order is that of the data.
    EXPECT_EQ(runway_numbers(import.out),
              (std::vector<std::string>{
                  "15 15/33 asphalt", "15 015/033 asphalt (noted)", "15 150/330 asphalt (noted)",
                  "73 09L/27R asphalt", "201 09C/27C asphalt", "4 04S/22S asphalt (noted)",
                  "9 N/S asphalt (noted)", "9 xx/xx asphalt (noted)", "9 H1/H2 asphalt (noted)",
                  "9 009/027 asphalt (noted)", "9 0009/0027 asphalt (noted)"}));
    EXPECT_NE(import.out.find("\"015\" read as number 15, as the true heading 150.53 agrees"),
              std::string::npos);
}

// Where the data disagrees with itself, the script holds what the runways bear out, so
// that it checks clean: an ILS whose glide slope is 20 degrees steep, one whose glide
// slope stands at the far end, one whose course is 10 degrees off its runway's, one that
// lines up with no runway and one 444 m off the centre line as their localizers alone; a middle
// marker 56 m before the threshold and an outer one 800 m off the course line left out. Each is
// said in the script and by a notice naming the data's line. The 09L approach, which lines up, is
// kept whole.
TEST(ImportEndToEnd, ApproachesTheRunwaysDoNotBearOutAreWrittenAsTheyDo) {
    const fs::path where = test_folder();
    put_file(where / "apt.dat", apt_head +
                                    "1 150 0 0 EDXX Test\n"
                                    "100 45 1 0 0.25 0 0 0 09L 51.0 7.0 0 0 0 0 0 0 27R 51.0 "
                                    "7.04 0 0 0 0 0 0\n"
                                    "100 45 1 0 0.25 0 0 0 09R 50.99 7.0 0 0 0 0 0 0 27L 50.99 "
                                    "7.04 0 0 0 0 0 0\n99\n");
    put_file(where / "nav.dat", nav_head +
                                    "4 51.0 7.045 150 10950 18 89.98 IXA EDXX 09L ILS-cat-I\n"
                                    "6 51.00108 7.0043 150 10950 10 300089.98 IXA EDXX 09L GS\n"
                                    "4 51.0 6.995 150 11030 18 269.98 IXB EDXX 27R ILS-cat-I\n"
                                    "6 51.00108 7.0357 150 11030 10 2000269.98 IXB EDXX 27R GS\n"
                                    "4 50.99 7.045 150 11150 18 89.98 IXC EDXX 09R ILS-cat-I\n"
                                    "6 50.99108 7.0357 150 11150 10 300089.98 IXC EDXX 09R GS\n"
                                    "4 50.99 6.995 150 10910 18 259.98 IXD EDXX 27L ILS-cat-I\n"
                                    "6 50.99108 7.0357 150 10910 10 300259.98 IXD EDXX 27L GS\n"
                                    "4 51.0 7.0 150 10970 18 140.0 IXE EDXX 09L ILS-cat-I\n"
                                    "6 51.0 7.0043 150 10970 10 300140.0 IXE EDXX 09L GS\n"
                                    "4 51.004 6.995 150 10990 18 269.98 IXF EDXX 27R ILS-cat-I\n"
                                    "6 51.00108 7.0357 150 10990 10 300269.98 IXF EDXX 27R GS\n"
                                    "7 51.0 6.86767 150 0 0 89.98 ---- EDXX 09L OM\n"
                                    "7 51.0072 6.86767 150 0 0 89.98 ---- EDXX 09L OM\n"
                                    "8 51.0 6.9992 150 0 0 89.98 ---- EDXX 09L MM\n99\n");
    const ProgramRun import =
        run(VESKAR_IMPORT_EXECUTABLE, "--nav nav.dat --apt apt.dat --airport EDXX", where);
    ASSERT_EQ(import.status, 0) << import.err;
    // The whole text is compared, so the order counts as well: the notices follow the lines of the
    // data, and each names the localizer's row even where the fault is in the glide slope's row
    // behind it. IXA and the first outer marker bring no notice.
    EXPECT_EQ(import.err,
              "nav.dat:5: warning: ILS IXB (EDXX 27R ILS-cat-I): its glide slope of 20.0 degrees "
              "is outside 2.0 to 6.0; written as its localizer alone\n"
              "nav.dat:7: warning: ILS IXC (EDXX 09R ILS-cat-I): its touchdown point stands "
              "2499 m in from the threshold of runway 09R, past the first 1500 m or the first "
              "half of the runway; written as its localizer alone\n"
              "nav.dat:9: warning: ILS IXD (EDXX 27L ILS-cat-I): its course of 259.98 differs by "
              "10.0 degrees from the heading of runway 27L (269.98), more than 5; written as its "
              "localizer alone\n"
              "nav.dat:11: warning: ILS IXE (EDXX 09L ILS-cat-I): its course of 140.0 lines up "
              "with no runway within 3000 m of its touchdown point; written as its localizer "
              "alone\n"
              "nav.dat:13: warning: ILS IXF (EDXX 27R ILS-cat-I): its touchdown point stands "
              "444 m right of the extended centre line of runway 27R, more than 200 m; written as "
              "its localizer alone\n"
              "nav.dat:16: warning: marker ---- (EDXX 09L OM): it stands 806 m left of the "
              "course line of the approach of ILS IXA (EDXX 09L ILS-cat-I), more than 600 m; "
              "left out\n"
              "nav.dat:17: warning: marker ---- (EDXX 09L MM): it stands 0.03 NM before the "
              "threshold of runway 09L on the approach of ILS IXA (EDXX 09L ILS-cat-I), where a "
              "middle marker stands 0.15 to 1.6 NM out; left out\n");
    EXPECT_NE(import.out.find("! ILS-cat-I, the localizer alone: its glide slope of 20.0 "
                              "degrees is outside 2.0 to 6.0"),
              std::string::npos)
        << import.out;
    EXPECT_NE(import.out.find("! left out: ---- (EDXX 09L MM): it stands 0.03 NM before"),
              std::string::npos);
    // All six ILS are still there: five lost their glide slope but not their localizer. Markers
    // have no such reduced form, so the two that don't fit are gone, and one OM and no MM remain.
    EXPECT_EQ(count_lines_starting(import.out, "ILS"), 6);
    EXPECT_EQ(count_lines_starting(import.out, "OM"), 1);
    EXPECT_EQ(count_lines_starting(import.out, "MM"), 0);
    // One airport, two runways, six ILS and one outer marker: ten records.
    expect_compiles_clean(import.out, 1 + 2 + 6 + 1);
    // With -q the script holds the same, and the notices are not shown.
    const ProgramRun quiet =
        run(VESKAR_IMPORT_EXECUTABLE, "-q --nav nav.dat --apt apt.dat --airport EDXX", where);
    EXPECT_EQ(quiet.err, "");
    // 6:59:42.00 is 6.995 degrees, the place of IXB's own antenna in the data. It shows that with
    // -q, too, the approach is written as a localizer alone, at the localizer's position instead
    // of the touchdown point.
    EXPECT_EQ(count_lines_starting(quiet.out, "ILS 16    51:00:00.00 6:59:42.00"), 1);
}

// Lognes as the data gives it: both runways numbered from the end the heading runs to.
// The script writes them as the positions say, says so behind each, and checks clean;
// each rewrite is a warning at its data line, which -q leaves out.
TEST(ImportEndToEnd, RunwaysThatDisagreeWithTheirEndsAreWrittenAsThePositionsSay) {
    const fs::path where = test_folder();
    put_file(where / "apt.dat",
             apt_head + "1 354 0 0 LFPL Lognes Emerainville\n"
                        "100 20 1 0 0.25 0 0 0 08R 48.8231 2.6358 0 0 0 0 0 0 26L 48.8217 "
                        "2.6216 0 0 0 0 0 0\n"
                        "100 20 1 0 0.25 0 0 0 08L 48.8246 2.6350 0 0 0 0 0 0 26R 48.8236 "
                        "2.6250 0 0 0 0 0 0\n99\n");
    put_file(where / "nav.dat", nav_head + "99\n");
    // The 179 comes from the name and the positions: 08 stands for 80 degrees, the positions give
    // 261.49, the difference of 181.49 is 178.51 the shorter way round, and that is rounded.
    // 261.37 gives 178.63 and so 179 as well.
    const std::string notices =
        "apt.dat:4: warning: runway 08R/26L of LFPL: 08R is 179 degrees from the true heading "
        "261.49 from its end to the other: the data gives each end the other's number; written "
        "as 26L\n"
        "apt.dat:5: warning: runway 08L/26R of LFPL: 08L is 179 degrees from the true heading "
        "261.37 from its end to the other: the data gives each end the other's number; written "
        "as 26R\n";
    const ProgramRun import =
        run(VESKAR_IMPORT_EXECUTABLE, "--nav nav.dat --apt apt.dat --airport LFPL", where);
    ASSERT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(import.err, notices);
    expect_compiles_clean(import.out, 1 + 2);
    // 90 is 26 + 64 for 26L and 154 is 26 + 128 for 26R. The names in the comment stay those of
    // the data. There is no "(noted)", because the rewrite is explained on the lines below the
    // RUNWAY line, where runway_numbers doesn't look.
    EXPECT_EQ(runway_numbers(import.out),
              (std::vector<std::string>{"90 08R/26L asphalt", "154 08L/26R asphalt"}));
    EXPECT_NE(import.out.find("  ! 08R/26L asphalt; data codes: markings 0/0, approach lights "
                              "0/0, edge lights 0\n"
                              "! rewritten: runway 08R/26L: 08R is 179 degrees from the true "
                              "heading\n"
                              "!   261.49 from its end to the other: the data gives each end the\n"
                              "!   other's number; written as 26L\n"
                              "RUNWAY "),
              std::string::npos);
    const ProgramRun quiet =
        run(VESKAR_IMPORT_EXECUTABLE, "-q --nav nav.dat --apt apt.dat --airport LFPL", where);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    // Compared from the region on, because the header above it quotes the command that made the
    // script, and the two commands differ by -q.
    EXPECT_EQ(quiet.out.substr(quiet.out.find("!  Region:")),
              import.out.substr(import.out.find("!  Region:")));
}

// The columns of an airport's runway lines line up as for the runways as the data gives
// them: the other runway's line stays byte for byte as it was without the rewrite,
// though the rewritten number is a digit longer than the column.
TEST(ImportEndToEnd, ARewriteLeavesTheOtherRunwayLinesAsTheyWere) {
    const fs::path where = test_folder();
    // 09 with its ends the other way round (heading west) is written as 27.
    put_file(where / "apt.dat",
             apt_head + "1 150 0 0 XREW Rewrite\n"
                        "100 20 1 0 0.25 0 0 0 09 51.0 7.02 0 0 0 0 0 0 27 51.0 7.0 0 0 0 0 0 0\n"
                        "100 20 1 0 0.25 0 0 0 05 51.0 7.0 0 0 0 0 0 0 23 51.006 7.012 0 0 0 0 0 "
                        "0\n99\n");
    put_file(where / "nav.dat", nav_head + "99\n");
    const ProgramRun import =
        run(VESKAR_IMPORT_EXECUTABLE, "-q --nav nav.dat --apt apt.dat --airport XREW", where);
    ASSERT_EQ(import.status, 0) << import.err;
    // The position is the middle of the two ends, (7.02 + 7.0) / 2 = 7.01 or 7:00:36, which
    // swapping the ends doesn't move; heading and number do turn round. The field's 150 ft become
    // 46 m.
    EXPECT_NE(import.out.find("\nRUNWAY 100 51:00:00.00 7:00:36.00 46 270.01 4592 66 FF 27 0 0 000 "
                              "000 0 0 0 0  ! 09/27 asphalt;"),
              std::string::npos);
    // "FF 5" has no padding: the number column is as wide as the data's 9 and 5 need, one digit,
    // even though the other line now holds 27. The heading column does pad 51.53 to the width of
    // 270.01.
    EXPECT_NE(import.out.find("\nRUNWAY 100 51:00:10.80 7:00:21.60 46 51.53  3519 66 FF 5 0 0 "
                              "000 000 0 0 0 0  ! 05/23 asphalt;"),
              std::string::npos);
    expect_compiles_clean(import.out, 1 + 2);
}

TEST(ImportEndToEnd, VersionLinesOfAnyTextStayInTheirComments) {
    const fs::path where = test_folder();
    // Several hundred characters, so that the header must break or shorten them, with control
    // bytes and a byte outside ASCII in the middle. The pieces are joined with + because a hex
    // escape in a literal would otherwise take following hex digits into itself.
    const std::string odd = "data cycle 2099.01" + std::string(300, '7') + "\x1e\x01 \xff" +
                            std::string(260, 'w') + " either version 2 GNU General Public License";
    put_file(where / "nav.dat", "I\n810 Version - " + odd + "\n2 47 8 0 344 25 0 AB NAME\n99\n");
    put_file(where / "apt.dat", "I\n1000 Version - " + odd + "\n99\n");
    const ProgramRun import =
        run(VESKAR_IMPORT_EXECUTABLE, "--nav nav.dat --apt apt.dat --box 46 7 48 9", where);
    ASSERT_EQ(import.status, 0) << import.err;
    // A piece of the version text that slipped out of its comment onto a line of its own would be
    // read as source, and compiling would complain. The one record is the NDB; the airport data
    // holds no airport.
    expect_compiles_clean(import.out, 1);
    // The header quotes them in printable ASCII: no raw byte reaches a terminal.
    EXPECT_TRUE(is_terminal_safe(import.out));
    EXPECT_NE(import.out.find("Data cycle: 2099.01777"), std::string::npos);
}

TEST(ImportEndToEnd, StatsGoToStandardError) {
    // The counts of lines read cover the whole files, while the last line counts what the region
    // took: 7 land runways are in the data and 3 are written for the one airport.
    const ProgramRun import = run(VESKAR_IMPORT_EXECUTABLE,
                                  fixtures_arguments() + " --airport XTST --stats", test_folder());
    ASSERT_EQ(import.status, 0);
    EXPECT_NE(import.err.find("nav.dat: 29 lines, 25 navaids, 0 lines skipped\n"),
              std::string::npos);
    EXPECT_NE(import.err.find("apt.dat: 27 lines, 6 airports, 7 land runways, 0 lines skipped\n"),
              std::string::npos);
    EXPECT_NE(import.err.find("written: airports 1, runways 3, VOR 4, ILS 4, NDB 2, marker "
                              "beacons 3\n"),
              std::string::npos);
}

// The start of the help text and the middle of a usage error share this text, so a changed option
// has to be changed once for both checks.
const std::string synopsis =
    "Usage: veskar-import [--nav FILE] [--apt FILE] --box SOUTH WEST NORTH EAST [options]\n"
    "       veskar-import [--nav FILE] [--apt FILE] --airport ICAO [--radius NM] [options]\n";

// What a usage error prints: the message, the usage, and where to read more.
std::string usage_error_text(const std::string& message) {
    return "veskar-import: error: " + message + "\n" + synopsis + "Try 'veskar-import --help'.\n";
}

TEST(ImportEndToEnd, CommandLines) {
    // The shell makes some of these arguments: printf turns '\055' into "-", spelled as an octal
    // escape so that the format doesn't begin with a dash, which printf could take for an option.
    // The control bytes behind it reach the program raw and must come back as \x1B and \x07.
    const struct {
        std::string arguments;
        int status;
        std::string out_begins; // what standard output begins with
        std::string err;        // standard error, whole
    } cases[] = {
        {"--help", 0, synopsis + "Writes the airports", ""},
        {"-h", 0, synopsis + "Writes the airports", ""},
        {fixtures_arguments() + " --box 47 8 48 9 --help", 0, synopsis, ""},
        {"--version", 0, "veskar-import 0.", ""},
        {"", 2, "",
         usage_error_text("give the region: --box SOUTH WEST NORTH EAST, or --airport ICAO")},
        {"--box 47 8 48", 2, "",
         usage_error_text("--box needs four values (--box SOUTH WEST NORTH EAST)")},
        {"--box 47 8 48 9 -o", 2, "", usage_error_text("-o needs a value (-o FILE)")},
        {"--box 47 8 48 9 --output", 2, "",
         usage_error_text("--output needs a value (--output FILE)")},
        {"--box 47 8 48 9 --output=region.vsk", 2, "",
         usage_error_text("'--output=region.vsk': --output takes its value as the next "
                          "argument (--output FILE)")},
        {"--box 47 8N 48 9", 2, "",
         usage_error_text("--box west '8N' is not a longitude (D, D:M or D:M:S, south and west "
                          "negative)")},
        {"--box 48 8 47 9", 2, "",
         usage_error_text("--box: the south bound '48' is north of the north bound '47'")},
        {"--box 91 8 92 9", 2, "",
         usage_error_text("--box south '91' is not a latitude (D, D:M or D:M:S, south and west "
                          "negative)")},
        {"--airport XTST --radius -3", 2, "",
         usage_error_text("--radius takes a number of nautical miles above 0, not '-3'")},
        {"--box 47 8 48 9 --min-runway 3.5", 2, "",
         usage_error_text("--min-runway takes a length in whole feet, not '3.5'")},
        {"--frobnicate", 2, "", usage_error_text("unknown argument '--frobnicate'")},
        {"-x", 2, "", usage_error_text("unknown argument '-x'")},
        // An argument quoted in a message reaches the terminal escaped.
        {"\"$(printf '\\055-\\033]0;title\\007')\"", 2, "",
         usage_error_text("unknown argument '--\\x1B]0;title\\x07'")},
        {"--airport XTST --radius \"$(printf '\\377')\"", 2, "",
         usage_error_text("--radius takes a number of nautical miles above 0, not '\\xFF'")},
    };
    for (const auto& c : cases) {
        const ProgramRun result = run(VESKAR_IMPORT_EXECUTABLE, c.arguments, test_folder());
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_EQ(result.out.substr(0, c.out_begins.size()), c.out_begins) << c.arguments;
        // An empty out_begins makes the comparison above one of two empty strings, which holds
        // whatever was printed. For a usage error, standard output really has to be empty, so that
        // is asked for separately.
        if (c.out_begins.empty()) {
            EXPECT_EQ(result.out, "") << c.arguments;
        }
        EXPECT_EQ(result.err, c.err) << c.arguments;
    }
    const ProgramRun version = run(VESKAR_IMPORT_EXECUTABLE, "--version", test_folder());
    // One line end in the output: the version is a single line, which a script can take whole.
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
}

TEST(ImportEndToEnd, DataThatCannotBeReadEndsTheRun) {
    const fs::path where = test_folder();
    // On Linux a folder can be opened for reading, and the failure comes with the first read. The
    // message expected is still "can't open ... Is a directory", like that for a missing file.
    fs::create_directory(where / "folder.dat");
    const std::string apt = " --apt '" + fixture_path("apt.dat") + "' --box 0 0 1 1";
    // With both inputs unreadable, both messages are expected, navaids first: the first failure
    // doesn't end the checks. An --airport given twice gives one message. The expected err is the
    // whole of standard error.
    const struct {
        std::string arguments;
        std::string err;
    } cases[] = {
        {"--nav none.dat" + apt,
         "veskar-import: error: can't open the navaid data 'none.dat': No such file or "
         "directory\n"},
        {"--nav folder.dat" + apt,
         "veskar-import: error: can't open the navaid data 'folder.dat': Is a directory\n"},
        {"--nav none.dat --apt folder.dat --box 0 0 1 1",
         "veskar-import: error: can't open the navaid data 'none.dat': No such file or "
         "directory\n"
         "veskar-import: error: can't open the airport data 'folder.dat': Is a directory\n"},
        {"--nav \"$(printf 'n\\033one')\" --apt folder.dat --box 0 0 1 1",
         "veskar-import: error: can't open the navaid data 'n\\x1Bone': No such file or "
         "directory\n"
         "veskar-import: error: can't open the airport data 'folder.dat': Is a directory\n"},
        {fixtures_arguments() + " --airport XNONE",
         "veskar-import: error: no airport 'XNONE' with a land runway in '" +
             fixture_path("apt.dat") + "'\n"},
        {fixtures_arguments() + " --airport xnone --airport XNONE",
         "veskar-import: error: no airport 'XNONE' with a land runway in '" +
             fixture_path("apt.dat") + "'\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun result = run(VESKAR_IMPORT_EXECUTABLE, c.arguments, where);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
    }
}

TEST(ImportEndToEnd, AFileThatMayNotBeReadSaysWhy) {
    const fs::path where = test_folder();
    // An administrator reads every file: then there is nothing to see.
    put_file(where / "locked.dat", fixture_text("nav.dat"));
    fs::permissions(where / "locked.dat", fs::perms::none);
    // Tries the file itself instead of asking for the user's id, so the skip follows what this
    // user can really do, whatever gives the permission.
    if (std::FILE* file = std::fopen((where / "locked.dat").c_str(), "rb")) {
        std::fclose(file);
        GTEST_SKIP() << "this user reads a file without read permission";
    }
    const ProgramRun locked =
        run(VESKAR_IMPORT_EXECUTABLE,
            "--nav locked.dat --apt '" + fixture_path("apt.dat") + "' --box 0 0 1 1", where);
    EXPECT_EQ(locked.status, 1);
    EXPECT_EQ(locked.err,
              "veskar-import: error: can't open the navaid data 'locked.dat': Permission denied\n");
    EXPECT_EQ(locked.out, "");
}

TEST(ImportEndToEnd, QuietLeavesOutTheWarningsOfTheDataAndKeepsItsErrors) {
    const fs::path where = test_folder();
    const std::string rows = nav_head + "2 47.5 8.4 1400 344 25 0.0 KL KLOTEN NDB\n" +
                             "2 47.x 8.4 1400 344 25 0.0 KL KLOTEN NDB\n";
    put_file(where / "nav.dat", rows + "99\n");
    put_file(where / "cut.dat", rows);
    const std::string apt = " --apt '" + fixture_path("apt.dat") + "' --box 47 8 48 9";
    const std::string warning =
        "nav.dat:4: warning: field 2 (latitude) \"47.x\" is not a number; the line is skipped\n";
    const struct {
        std::string arguments;
        int status;
        std::string err;
    } cases[] = {
        {"--nav nav.dat" + apt, 0, warning},
        {"--nav nav.dat -q" + apt, 0, ""},
        {"--quiet --nav nav.dat" + apt, 0, ""},
        {"--nav cut.dat" + apt, 1,
         "cut.dat:4: warning: field 2 (latitude) \"47.x\" is not a number; the line is "
         "skipped\ncut.dat:4: error: the data ends without its closing line \"99\": the file is "
         "cut short\n"},
        {"-q --nav cut.dat" + apt, 1,
         "cut.dat:4: error: the data ends without its closing line \"99\": the file is cut "
         "short\n"},
        {"-q --nav none.dat" + apt, 1,
         "veskar-import: error: can't open the navaid data 'none.dat': No such file or "
         "directory\n"},
    };
    std::string script;
    for (const auto& c : cases) {
        const ProgramRun result = run(VESKAR_IMPORT_EXECUTABLE, c.arguments, where);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
        // The script is the same, quiet or not.
        if (c.status != 0) continue;
        const std::string region = result.out.substr(result.out.find("!  Region:"));
        if (script.empty()) script = region;
        EXPECT_EQ(region, script) << c.arguments;
    }
}

TEST(ImportEndToEnd, MoreWarningsThanAreShownAreCountedAndTheErrorIsShownBehindThem) {
    const fs::path where = test_folder();
    std::string rows = nav_head;
    for (int k = 0; k < 25; ++k)
        rows += "2 47.x 8.4 1400 344 25 0.0 KL KLOTEN NDB\n";
    put_file(where / "cut.dat", rows);
    const std::string arguments =
        " --nav cut.dat --apt '" + fixture_path("apt.dat") + "' --box 47 8 48 9";
    const ProgramRun loud = run(VESKAR_IMPORT_EXECUTABLE, arguments, where);
    EXPECT_EQ(loud.status, 1);
    // The head's two lines and 25 bad rows make 27 lines, where the error stands. 20 warnings are
    // shown, one line counts the other 5, and the error is the last: 22 lines in all. The limit on
    // warnings must not swallow the error.
    const std::string tail = "cut.dat: 5 more problems are not shown\ncut.dat:27: error: the "
                             "data ends without its closing line \"99\": the file is cut short\n";
    ASSERT_GE(loud.err.size(), tail.size());
    EXPECT_EQ(loud.err.substr(loud.err.size() - tail.size()), tail);
    EXPECT_EQ(std::count(loud.err.begin(), loud.err.end(), '\n'), 22);
    const ProgramRun quiet = run(VESKAR_IMPORT_EXECUTABLE, "-q" + arguments, where);
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.err, "cut.dat:27: error: the data ends without its closing line \"99\": "
                         "the file is cut short\n");
}

// The files of a folder but the given ones: what a run left behind.
std::vector<std::string> other_files(const fs::path& where,
                                     std::initializer_list<const char*> known) {
    // A folder is listed in no fixed order. That does no harm here, since the callers compare the
    // result with an empty list; a comparison with several names would need sorting first.
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(where)) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

TEST(ImportEndToEnd, AnOutputFileIsWrittenWholeOrNotAtAll) {
    const fs::path where = test_folder();
    const std::string nav = fixture_text("nav.dat");
    put_file(where / "nav.dat", nav);
    // rfind finds the closing "99" and not an earlier line that ends in 99. What is left ends
    // cleanly at a line end, so the missing "99" is the one thing wrong with it.
    put_file(where / "cut.dat", nav.substr(0, nav.rfind("99\n")));
    const std::string apt = " --apt '" + fixture_path("apt.dat") + "'";
    const std::string box = " --box 47 8 48 9";
    const ProgramRun to_standard_output =
        run(VESKAR_IMPORT_EXECUTABLE, "--nav nav.dat" + apt + box, where);
    ASSERT_EQ(to_standard_output.status, 0);
    const std::string region =
        to_standard_output.out.substr(to_standard_output.out.find("!  Region:"));
    // The array behind an initializer_list lives as long as the list when the list is declared
    // with it, as here. Assigning new braces to it later would leave it pointing at an array that
    // is gone. out.txt and err.txt are in it because run() makes them.
    const std::initializer_list<const char*> known = {"nav.dat", "cut.dat", "out.txt", "err.txt",
                                                      "region.vsk"};
    for (const char* option : {"-o", "--output"}) {
        // Written again for each option, so that the second pass proves a replacement too and
        // doesn't find the first pass's script.
        put_file(where / "region.vsk", "earlier\n");
        const ProgramRun written =
            run(VESKAR_IMPORT_EXECUTABLE,
                "--nav nav.dat" + apt + box + " " + option + " region.vsk", where);
        EXPECT_EQ(written.status, 0) << option;
        EXPECT_EQ(written.out, "") << option;
        EXPECT_EQ(written.err, "") << option;
        const std::string script = file_text(where / "region.vsk");
        EXPECT_EQ(script.substr(script.find("!  Region:")), region) << option;
        EXPECT_EQ(other_files(where, known), std::vector<std::string>{}) << option;
    }
    // The whole script, header included, as the last good run left it. The failures below are
    // compared with this, and any rewriting at all would show, if only by the command line in the
    // header.
    const std::string written = file_text(where / "region.vsk");
    // Each failed run leaves the earlier file as it was, and nothing beside it.
    const struct {
        std::string arguments;
        std::string err_ends; // the end of standard error
    } failures[] = {
        {"--nav cut.dat" + apt + box,
         "cut.dat:28: error: the data ends without its closing line \"99\": the file is cut "
         "short\nveskar-import: error: the script is not written to 'region.vsk': the data was "
         "not read to its end\n"},
        {"--nav nav.dat" + apt + " --airport XNONE",
         "veskar-import: error: no airport 'XNONE' with a land runway in '" +
             fixture_path("apt.dat") + "'\n"},
        {"--nav none.dat" + apt + box,
         "veskar-import: error: can't open the navaid data 'none.dat': No such file or "
         "directory\n"},
        {"--nav nav.dat --apt nav.dat" + box,
         "nav.dat:2: error: the version line begins with \"810\": this reader knows version 1000 "
         "only, and reads no further\n"},
    };
    for (const auto& f : failures) {
        // The same output name as the good runs. Cut data is the telling case: without -o the
        // importer writes what it read before the cut, while with -o the file stays as it was and
        // a second message says so.
        const ProgramRun failed =
            run(VESKAR_IMPORT_EXECUTABLE, f.arguments + " -o region.vsk", where);
        EXPECT_EQ(failed.status, 1) << f.arguments;
        EXPECT_EQ(failed.out, "") << f.arguments;
        ASSERT_GE(failed.err.size(), f.err_ends.size()) << f.arguments << failed.err;
        // Just the end is compared, as other messages may come before it. The ASSERT on the size
        // has to come first: with a shorter err the subtraction would wrap round and substr would
        // throw.
        EXPECT_EQ(failed.err.substr(failed.err.size() - f.err_ends.size()), f.err_ends)
            << f.arguments;
        EXPECT_EQ(file_text(where / "region.vsk"), written) << f.arguments;
        EXPECT_EQ(other_files(where, known), std::vector<std::string>{}) << f.arguments;
    }
}

TEST(ImportEndToEnd, AnOutputThatIsADataFileOrCannotBeWrittenIsRefused) {
    const fs::path where = test_folder();
    const std::string nav = fixture_text("nav.dat");
    put_file(where / "nav.dat", nav);
    // The link's target is relative to the link's own folder. With it, and with "./nav.dat" below,
    // the output is the data file under another name, so comparing the two names as text would not
    // find it.
    fs::create_symlink("nav.dat", where / "link.dat");
    fs::create_directory(where / "folder");
    const std::string inputs = " --apt '" + fixture_path("apt.dat") + "' --box 47 8 48 9";
    const std::string same = ": the script would replace the data it is made of\n";
    // The refusals come before the data is touched. /dev/full is a Linux device that opens
    // normally and fails each write with "No space left on device", which tests the writing apart
    // from the opening.
    const struct {
        std::string arguments;
        std::string err;
    } cases[] = {
        {"--nav nav.dat -o nav.dat" + inputs,
         "veskar-import: error: the output 'nav.dat' is the navaid data 'nav.dat'" + same},
        {"--nav nav.dat -o link.dat" + inputs,
         "veskar-import: error: the output 'link.dat' is the navaid data 'nav.dat'" + same},
        {"--nav nav.dat -o ./nav.dat" + inputs,
         "veskar-import: error: the output './nav.dat' is the navaid data 'nav.dat'" + same},
        {"--nav nav.dat -o '" + fixture_path("apt.dat") + "'" + inputs,
         "veskar-import: error: the output '" + fixture_path("apt.dat") +
             "' is the airport data '" + fixture_path("apt.dat") + "'" + same},
        {"--nav nav.dat -o folder" + inputs,
         "veskar-import: error: can't open the output 'folder': Is a directory\n"},
        {"--nav nav.dat -o none/region.vsk" + inputs,
         "veskar-import: error: can't open the output 'none/region.vsk': No such file or "
         "directory\n"},
        {"--nav nav.dat -o /dev/full" + inputs,
         "veskar-import: error: the script can't be written to '/dev/full': No space left on "
         "device\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun result = run(VESKAR_IMPORT_EXECUTABLE, c.arguments, where);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        // The contents matter as much as the message: the data must still be whole, the link must
        // still be a link and not a file put in its place, and no unfinished file may be left in
        // the folder.
        EXPECT_EQ(file_text(where / "nav.dat"), nav) << c.arguments;
        EXPECT_TRUE(fs::is_symlink(where / "link.dat"));
        EXPECT_TRUE(fs::is_empty(where / "folder"));
    }
}

TEST(ImportEndToEnd, WithoutTheDataItSaysHowToGetIt) {
    // The message tested here appears when no --nav is given and the default place is empty, so it
    // can't be seen on a machine that has the data.
    if (fs::exists("/usr/share/games/flightgear/Navaids/nav.dat.gz"))
        GTEST_SKIP() << "the data is installed here";
    const ProgramRun result = run(VESKAR_IMPORT_EXECUTABLE, "--box 47 8 48 9", test_folder());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "veskar-import: error: the navaid data is not at "
              "/usr/share/games/flightgear/Navaids/nav.dat.gz.\n"
              "It comes with Debian's package flightgear-data-base (about 1.3 GB to download). "
              "Either\ninstall it:\n"
              "    apt-get install flightgear-data-base\n"
              "or take the two files out of it, in an empty folder:\n"
              "    apt-get download flightgear-data-base\n"
              "    dpkg-deb --fsys-tarfile flightgear-data-base_*.deb | tar x \\\n"
              "      ./usr/share/games/flightgear/Navaids/nav.dat.gz \\\n"
              "      ./usr/share/games/flightgear/Airports/apt.dat.gz\n"
              "and name them with --nav and --apt.\n");
}

TEST(ImportEndToEnd, ACutShortFileIsAnErrorButWhatWasReadIsWritten) {
    const fs::path where = test_folder();
    std::string text = apt_head;
    // 3000 airports with latitudes from 47.1000 to 47.3999. The box of 47.1 to 47.11 takes those
    // with k from 0 to 100, at the very beginning, so they are read long before the cut. The
    // varying names keep the text from being one repeated pattern.
    for (int k = 0; k < 3000; ++k)
        text += "1 100 0 0 X" + std::to_string(k) + " Field " + std::to_string(k * 7919 % 10007) +
                "\n100 30 1 0 0.25 0 0 0 09 47." + std::to_string(1000 + k) +
                " 8.0 0 0 0 0 0 0 27 47." + std::to_string(1000 + k) + " 8.01 0 0 0 0 0 0\n";
    put_gzip(where / "apt.dat.gz", text);
    const std::string bytes = file_text(where / "apt.dat.gz");
    // Cut in the middle of the compressed stream, at three quarters, and so not at a line end: the
    // decompressor notices the end, and not the check for the closing "99".
    put_file(where / "cut.dat.gz", bytes.substr(0, bytes.size() * 3 / 4));
    const ProgramRun result = run(
        VESKAR_IMPORT_EXECUTABLE,
        "--nav '" + fixture_path("nav.dat") + "' --apt cut.dat.gz --box 47.1 7.9 47.11 8.1", where);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(": error: the compressed data ends early: the file is cut short\n"),
              std::string::npos);
    EXPECT_EQ(result.err.rfind("cut.dat.gz:", 0), 0u);
    // Status 1 and a script at once: without -o the records read before the cut are still written
    // to standard output.
    EXPECT_GT(count_lines_starting(result.out, "RUNWAY"), 0);
}

TEST(ImportEndToEnd, ARegionPastASectionLimitIsRefused) {
    const fs::path where = test_folder();
    std::string text = apt_head;
    // 361 airports with one runway each, from latitude 10 to 13.6, all in the box. 31743 / 88 is
    // 360.7, so 360 runways fit; 361 would need 31768 bytes. That is one more than the limit, the
    // smallest number that must be refused.
    for (int k = 0; k < 361; ++k)
        text += "1 100 0 0 X" + std::to_string(k) + " Field\n100 30 1 0 0.25 0 0 0 09 " +
                std::to_string(10 + k * 0.01) + " 8.0 0 0 0 0 0 0 27 " +
                std::to_string(10 + k * 0.01) + " 8.01 0 0 0 0 0 0\n";
    put_file(where / "apt.dat", text + "99\n");
    const ProgramRun result =
        run(VESKAR_IMPORT_EXECUTABLE,
            "--nav '" + fixture_path("nav.dat") + "' --apt apt.dat --box 0 0 20 20", where);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "veskar-import: error: the region has 361 runways: section 9 holds at most 360 "
              "(31743 bytes of 88 each), and VESKAR would stop with \"Section too "
              "long\"; choose a smaller box or radius, or leave out the smaller airports "
              "with --min-runway\n");
}

TEST(ImportEndToEnd, DataCutShortOrDamagedIsAnErrorAndTheScriptHoldsWhatWasRead) {
    const fs::path where = test_folder();
    const std::string nav = fixture_text("nav.dat");
    const std::string apt = "--apt '" + fixture_path("apt.dat") + "' --box 47 8 48 9";
    const ProgramRun whole =
        run(VESKAR_IMPORT_EXECUTABLE, fixtures_arguments() + " --box 47 8 48 9", where);
    ASSERT_EQ(whole.status, 0);
    // Cut at a line end: without its "99", at the line before it.
    put_file(where / "cut.dat", nav.substr(0, nav.rfind("99\n")));
    put_gzip(where / "whole.dat.gz", nav);
    const std::string gzip = file_text(where / "whole.dat.gz");
    std::string garbage;
    // The first byte is 0 (k = 0), so the garbage doesn't begin like a gzip member, which starts
    // with 0x1F 0x8B, and is judged as foreign bytes.
    for (int k = 0; k < 500; ++k)
        garbage += static_cast<char>(k * 37 % 251);
    put_file(where / "garbage.dat.gz", gzip + garbage);
    // Half of the two bytes that open a gzip member: at the end of the file it must count as
    // foreign data and not as a member about to begin.
    put_file(where / "stray-byte.dat.gz", gzip + std::string(1, '\x1f'));
    // A proper opening, 0x1F 0x8B, with 0x63 as the compression method where gzip has 8 for
    // deflate. It is taken for another member, so the message is about its method and not about
    // bytes that follow the data.
    put_file(where / "bad-member.dat.gz", gzip + "\x1f\x8b\x63 not deflate");
    // Concatenated members are gzip too: read on to the end.
    const std::size_t half = nav.find("\n4 ") + 1;
    put_gzip(where / "first.gz", nav.substr(0, half));
    put_gzip(where / "second.gz", nav.substr(half));
    put_file(where / "members.dat.gz",
             file_text(where / "first.gz") + file_text(where / "second.gz"));
    const char* const damaged =
        "bytes that are not gzip data follow the end of the compressed data: the file is damaged";
    const struct {
        const char* file;
        int status;
        std::string error; // the one line on standard error
    } cases[] = {
        {"cut.dat", 1,
         "cut.dat:28: error: the data ends without its closing line \"99\": the file is cut short"},
        {"garbage.dat.gz", 1, std::string("garbage.dat.gz:29: error: ") + damaged},
        {"stray-byte.dat.gz", 1, std::string("stray-byte.dat.gz:29: error: ") + damaged},
        {"bad-member.dat.gz", 1,
         "bad-member.dat.gz:29: error: the compressed data is damaged (unknown compression "
         "method)"},
        {"members.dat.gz", 0, ""},
    };
    for (const auto& c : cases) {
        const ProgramRun result =
            run(VESKAR_IMPORT_EXECUTABLE, "--nav " + std::string(c.file) + " " + apt, where);
        EXPECT_EQ(result.status, c.status) << c.file;
        EXPECT_EQ(result.err, c.error.empty() ? "" : c.error + "\n") << c.file;
        // Every row was read before the fault: the script is the whole file's.
        EXPECT_EQ(result.out.substr(result.out.find("!  Region:")),
                  whole.out.substr(whole.out.find("!  Region:")))
            << c.file;
    }
}

TEST(ImportEndToEnd, BadLinesAreShownAsShortExcerptsWithControlBytesEscaped) {
    const fs::path where = test_folder();
    const std::string two_mb(2 << 20, 'x');
    put_file(where / "nav.dat", nav_head + "2 47.5 8.4 1400 344 25 0.0 KL " + two_mb + "\n" +
                                    "2 47\x1b[2J\x07.5 8.4 1400 344 25 0.0 KL NAME\n" +
                                    "2 47.5 8.4 1400 344 25 0.0 KL KLOTEN NDB\n99\n");
    const ProgramRun rows =
        run(VESKAR_IMPORT_EXECUTABLE,
            "--nav nav.dat --apt '" + fixture_path("apt.dat") + "' --box 47 8 48 9", where);
    EXPECT_EQ(rows.status, 0);
    EXPECT_EQ(rows.err,
              // The excerpt's 60 characters: the row's first 30 and 30 of the name.
              "nav.dat:3: warning: the line has more than 4096 bytes (\"2 47.5 8.4 1400 344 25 "
              "0.0 KL " +
                  std::string(30, 'x') +
                  "...\"); the line is skipped\n"
                  "nav.dat:4: warning: field 2 (latitude) \"47\\x1B[2J\\x07.5\" is not a number; "
                  "the line is skipped\n");
    // The good row behind the two bad ones is still read: a bad row costs itself and no more. A
    // first line that is too long, or a wrong version line, ends the reading instead, as the files
    // below show.
    EXPECT_EQ(count_lines_starting(rows.out, "NDB"), 1);
    // A file that is no data file: its first line, of 2 MB, or with control bytes.
    put_file(where / "two-mb.dat", two_mb);
    put_file(where / "escape.dat",
             "I\n\x1b]0;title\x07 Version - " + std::string(1000, 'y') + "\n99\n");
    const struct {
        const char* file;
        const char* error;
    } files[] = {
        {"two-mb.dat", "two-mb.dat:1: error: the line has more than 4096 bytes "
                       "(\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\"): it "
                       "is no data file, and it is read no further\n"},
        {"escape.dat", "escape.dat:2: error: the version line begins with "
                       "\"\\x1B]0;title\\x07\": this reader knows version 810 only, and reads "
                       "no further\n"},
    };
    // Nothing of such a file is used, so standard output stays empty, unlike for data that is cut
    // short after good rows.
    for (const auto& f : files) {
        const ProgramRun result = run(VESKAR_IMPORT_EXECUTABLE,
                                      "--nav " + std::string(f.file) + " --apt '" +
                                          fixture_path("apt.dat") + "' --box 47 8 48 9",
                                      where);
        EXPECT_EQ(result.status, 1) << f.file;
        EXPECT_EQ(result.err, f.error);
        EXPECT_EQ(result.out, "");
    }
}

// A small address space, far below what data that grows memory needs: set in the
// shell that runs the program. AddressSanitizer's shadow memory would not fit in it:
// that build runs without it.
#ifdef VESKAR_SANITIZED
constexpr const char* small_address_space = "";
#else
// ulimit -v counts in KiB, so this is 32 MiB of address space. It is set in the shell that run()
// starts and ends with it, so neither the test program nor other runs are limited. The "&&" keeps
// the program from running without the limit.
constexpr const char* small_address_space = "ulimit -v 32768 && ";
#endif

TEST(ImportEndToEnd, AnEndlessLineIsRefusedAtOnce) {
    // /dev/zero has no line end and no end of file, so a reader that collected the whole line
    // would grow until the limit stopped it. The line is refused once it passes 4096 bytes. A zero
    // byte shows as the four characters \x00, and 15 of them fill the excerpt's 60.
    const ProgramRun zero =
        run(VESKAR_IMPORT_EXECUTABLE,
            "--nav /dev/zero --apt '" + fixture_path("apt.dat") + "' --box 47 8 48 9",
            test_folder(), Shell{small_address_space});
    EXPECT_EQ(zero.status, 1);
    EXPECT_EQ(zero.err, "/dev/zero:1: error: the line has more than 4096 bytes "
                        "(\"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
                        "\\x00...\"): it is no data file, and it is read no further\n");
    EXPECT_EQ(zero.out, "");
}

#ifndef VESKAR_SANITIZED
// NDB rows, count of them, from latitude south northward in steps of a thousandth.
std::string ndb_rows(int count, double south) {
    std::string rows = nav_head;
    // A row has at most 47 bytes with the values used here, so 48 for each is enough and the
    // string of many megabytes isn't copied again and again while it grows.
    rows.reserve(static_cast<std::size_t>(count) * 48);
    // k % 1000 steps the latitude and k / 1000 the longitude, so no two rows share a place.
    // 400,000 rows from -10.9 fill latitudes up to -9.901 and longitudes from 10 to 10.399.
    for (int k = 0; k < count; ++k)
        rows += "2 " + std::to_string(south + (k % 1000) * 0.001) + " " +
                std::to_string(10 + (k / 1000) * 0.001) + " 0 344 25 0 N" +
                std::to_string(k % 100) + " SOME NDB\n";
    return rows + "99\n";
}
#endif

TEST(ImportEndToEnd, MemoryStaysBoundedAndRunsOutWithAMessage) {
#ifdef VESKAR_SANITIZED
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
    const fs::path where = test_folder();
    const std::string apt = " --apt '" + fixture_path("apt.dat") + "'";
    const Shell limited{small_address_space};
    // 400,000 rows outside the box (some 16 MB): they are not held.
    put_file(where / "rows.dat", ndb_rows(400000, -10.9));
    // The limit is what makes this a test of memory: were the rows outside the box kept, the run
    // would fail as the next one does. The five runways are those that the fixtures have in this
    // box.
    const ProgramRun outside =
        run(VESKAR_IMPORT_EXECUTABLE, "--nav rows.dat" + apt + " --box 47 8 48 9", where, limited);
    EXPECT_EQ(outside.status, 0) << outside.err;
    EXPECT_EQ(outside.err, "");
    EXPECT_EQ(count_lines_starting(outside.out, "RUNWAY"), 5);
    // The same rows inside the region are its records: held, they pass the limit.
    const ProgramRun inside =
        run(VESKAR_IMPORT_EXECUTABLE, "--nav rows.dat" + apt + " --box -90 -180 90 180", where,
            limited);
    EXPECT_EQ(inside.status, 1);
    EXPECT_EQ(inside.err, "veskar-import: error: out of memory\n");
    // Not a line of the script may come out before the memory runs out, so that a part of it can't
    // be taken for the whole.
    EXPECT_EQ(inside.out, "");
    // Into a file: the earlier one stays, and no part of the new one is left beside it.
    put_file(where / "region.vsk", "earlier\n");
    const ProgramRun into_file =
        run(VESKAR_IMPORT_EXECUTABLE,
            "--nav rows.dat" + apt + " --box -90 -180 90 180 -o region.vsk", where, limited);
    EXPECT_EQ(into_file.status, 1);
    EXPECT_EQ(into_file.err, "veskar-import: error: out of memory\n");
    EXPECT_EQ(file_text(where / "region.vsk"), "earlier\n");
    // An unfinished file beside region.vsk would show up here: running out of memory has to clear
    // away like the other failures.
    EXPECT_EQ(other_files(where, {"rows.dat", "region.vsk", "out.txt", "err.txt"}),
              std::vector<std::string>{});
#endif
}

TEST(ImportEndToEnd, StandardOutputThatCannotBeWrittenEndsWithOne) {
    const struct {
        std::string arguments;
        const char* what;
    } commands[] = {
        {"--help", "the usage"},
        {"--version", "the version"},
        {fixtures_arguments() + " --box 47 8 48 9", "the script"},
    };
    const struct {
        const char* output;
        const char* reason;
    } outputs[] = {
        {"> /dev/full", "No space left on device"},
        {">&-", "Bad file descriptor"},
    };
    for (const auto& command : commands) {
        for (const auto& output : outputs) {
            // No out.txt is written in these runs, so only the status and standard error are
            // compared.
            const ProgramRun result = run(VESKAR_IMPORT_EXECUTABLE, command.arguments,
                                          test_folder(), Shell{"", output.output});
            EXPECT_EQ(result.status, 1) << command.arguments << " " << output.output;
            EXPECT_EQ(result.err, std::string("veskar-import: error: ") + command.what +
                                      " can't be written: " + output.reason + "\n")
                << command.arguments << " " << output.output;
        }
    }
}

} // namespace

// Two NDBs of one frequency within reach of each other: both ranges are lowered, and
// each row and a warning at its data line say so.
TEST(ImportEndToEnd, RangesLoweredToKeepStationsApartAreSaid) {
    const fs::path where = test_folder();
    put_file(where / "apt.dat", apt_head +
                                    "1 150 0 0 EDXX Test\n"
                                    "100 45 1 0 0.25 0 0 0 09 51.0 7.0 0 0 0 0 0 0 27 51.0 7.04 "
                                    "0 0 0 0 0 0\n99\n");
    // The stations are 0.2 degrees of latitude apart, 12 NM or 22.2 km, as the messages say. The
    // farther one is 0.3 degrees, 18 NM, north of the field, so the radius of 30 NM takes in both.
    put_file(where / "nav.dat", nav_head + "2 51.1 7.02 150 373 25 0.0 JF JULIETT NDB\n"
                                           "2 51.3 7.02 150 373 25 0.0 JG GOLF NDB\n99\n");
    const ProgramRun import = run(VESKAR_IMPORT_EXECUTABLE,
                                  "--nav nav.dat --apt apt.dat --airport EDXX --radius 30", where);
    ASSERT_EQ(import.status, 0) << import.err;
    // Both stations are lowered, each by a warning that names the other, so the result doesn't
    // depend on which of them comes first in the data.
    EXPECT_EQ(import.err,
              "nav.dat:3: warning: NDB JF (JULIETT NDB): range 23 in the data, lowered to 5: 373 "
              "kHz is also that of JG (GOLF NDB), 22.2 km away\n"
              "nav.dat:4: warning: NDB JG (GOLF NDB): range 23 in the data, lowered to 5: 373 kHz "
              "is also that of JF (JULIETT NDB), 22.2 km away\n");
    EXPECT_NE(import.out.find("JULIETT_NDB  ! range 23 in the data, lowered to 5"),
              std::string::npos)
        << import.out;
    const ProgramRun quiet =
        run(VESKAR_IMPORT_EXECUTABLE, "-q --nav nav.dat --apt apt.dat --airport EDXX --radius 30",
            where);
    EXPECT_EQ(quiet.err, "");
    // -q silences the warning but not the remark behind the record: whoever reads the script later
    // still learns that the range isn't the one in the data.
    EXPECT_NE(quiet.out.find("JULIETT_NDB  ! range 23 in the data, lowered to 5"),
              std::string::npos);
}
