// veskar-dump: the listing, the checks on damaged files, the round trip through a
// script, and its command line.
#include "base/banner.h"
#include "dump/bgl_model.h"
#include "dump/dump_output.h"
#include "dump/field_text.h"
#include "e2e_support.h"
#include "format/bgl_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string station = "VOR 40 47:30 90 1400 2 110.30 1 ABC LAKE_VIEW\n";

// A runway with a letter, a VOR with flags, an ILS, an NDB, a marker and an airport with
// its COM and NAV frequencies.
const std::string named_values =
    "RUNWAY 100 47:30 8:30 400 93.5 9000 150 FF 73 0 0 000 000 0 0 0 0\n"
    "VOR 40 47:31 8:40 400 2 113.90 5 ABC LAKE_VIEW\n"
    "ILS 17 47:30 8:26 400 2 110.30 192 IXY RUNWAY_27R 273.5 3\n"
    "NDB 25 47:32 8:35 400 344.5 XY NORTH\n"
    "OM 47:30 8:37 400\n"
    "LOC_AIRPORT 47:30 8:30 432.5 93.5 1850 1030 273 1090 93 LAKE_FIELD\n";

// The map's options for a file of the given name.
MapOptions map_of(const std::string& file_name) {
    MapOptions options;
    options.file_name = file_name;
    return options;
}

Bytes compiled(const std::string& script) {
    const RunResult run = compile_script(script);
    EXPECT_EQ(run.status, 0) << script;
    return run.output;
}

bool has_problem(const BglImage& image, std::uint32_t offset, const std::string& words) {
    for (const Problem& p : image.problems)
        if (p.offset == offset && p.message.find(words) != std::string::npos) return true;
    return false;
}

std::string problems_of(const BglImage& image) {
    std::string all;
    for (const Problem& p : image.problems)
        all += std::to_string(p.offset) + ": " + p.message + "\n";
    return all;
}

std::string dump_command(const std::string& arguments) {
    return std::string("'") + VESKAR_DUMP_EXECUTABLE + "' " + arguments;
}

int status_of(const std::string& command) {
    const int raw = std::system((command + " > /dev/null 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Runs veskar-dump with its standard output sent to output_path and gives the exit
// status and what it wrote on standard error.
struct DumpRun {
    int status;
    std::string errors;
};
DumpRun run_dump(const std::string& arguments, const std::string& output_path = "/dev/null") {
    const std::string errors_path = scratch_folder() + "/errors.txt";
    const int raw = std::system(
        (dump_command(arguments) + " < /dev/null > '" + output_path + "' 2> '" + errors_path + "'")
            .c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(errors_path)};
}

// Runs a shell command line, in which DUMP stands for veskar-dump, in a subshell whose
// standard input is at its end and whose standard output goes where output says ("> file"
// or ">&-" to close it); gives the exit status and what was written on standard error.
DumpRun run_shell(const std::string& line, const std::string& output = "> /dev/null") {
    std::string command = line;
    const std::string quoted = std::string("'") + VESKAR_DUMP_EXECUTABLE + "'";
    for (std::size_t at = command.find("DUMP"); at != std::string::npos;
         at = command.find("DUMP", at + quoted.size()))
        command.replace(at, 4, quoted);
    const std::string errors_path = scratch_folder() + "/errors.txt";
    const int raw = std::system(
        ("(" + command + ") < /dev/null " + output + " 2> '" + errors_path + "'").c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(errors_path)};
}

// Whether a terminal can be given the text as it is: valid UTF-8 with no control byte
// but the line feed.
bool is_terminal_safe(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return false;
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        if (length == 0 || byte > 0xF4 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// A script of many records, whose views are many times larger than the pieces in which
// they are written: VOR stations on every channel and NDBs.
std::string many_records() {
    std::string script;
    for (int i = 0; i < 2000; ++i) {
        const int channel = i % 200;
        char mhz[16];
        std::snprintf(mhz, sizeof mhz, "%d.%02d", 108 + channel / 20, channel % 20 * 5);
        script += "VOR 40 " + std::to_string(40 + i % 10) + ":" + std::to_string(i % 60) +
                  " 8:" + std::to_string(i / 60) + " 400 2 " + mhz + " 1 V" +
                  std::to_string(i % 100) + " STATION_" + std::to_string(i) + "\n";
    }
    for (int i = 0; i < 700; ++i)
        script += "NDB 25 47:" + std::to_string(i % 60) + " 8:" + std::to_string(i / 60) +
                  " 400 344.5 N" + std::to_string(i % 100) + " BEACON_" + std::to_string(i) + "\n";
    return script;
}

const std::string largest_text = std::to_string(largest_file_size);
const std::string one_more_text = std::to_string(largest_file_size + 1);

std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// A file's bytes with the signature, which holds the build's time, blanked.
Bytes without_signature(Bytes file) {
    if (file.size() >= 208) std::fill(file.begin() + 128, file.begin() + 208, 0);
    return file;
}

// The directive lines of a script, without its comments.
std::size_t directive_lines(const std::string& script) {
    std::istringstream lines(script);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.starts_with('!') ? 0 : 1;
    return count;
}

TEST(DumpListing, ShowsEveryPartOfAFile) {
    const Bytes file = compiled(
        "SCENERY 1F 47:30 -0:30 4:52 -122:21:30\nLAT_RANGE 47:30 -0:30\n" + station +
        "NDB 25 47:30 90 1400 344.5 XY LAKE_VIEW\nATIS 30 47:30 90 126.85 1 2 3 4 CLEAR_%W\n");
    const BglImage image = read_bgl(file);
    EXPECT_EQ(problems_of(image), "");
    const std::string listing = listing_text(image);
    for (const char* line : {
             "  bounds:  world 0x1F  north 47\xC2\xB0"
             "30'00.00\"N  south 0\xC2\xB0"
             "30'00.01\"S  east 4\xC2\xB0"
             "52'00.00\"E  west 122\xC2\xB0"
             "21'30.00\"W\n",
             "  NAV index at 208, channels 46 - 46 (110.30 - 110.30 MHz)\n",
             "  channel 46  110.30 MHz  block at 6 (file offset 214)\n",
             // Coord24 keeps a position to 1/256 of its units: about 2 m
             "     224  VOR  range 40  latitude 47\xC2\xB0"
             "29'59.99\"N  longitude 89\xC2\xB0"
             "59'59.96\"E  elevation 1400  variation 2.00\xC2\xB0"
             "  frequency 110.30 MHz (channel 46)  flags 1 (DME)  ident \"ABC\"  name \"LAKE "
             "VIEW\"\n",
             "  NDB  range 25",
             "frequency 344.5 kHz  ident \"XY\"  name \"LAKE VIEW\"\n",
             "  ATIS  half 15",
             "frequency 126.85 MHz  p5 1  p6 2  p7 3  p8 4  message \"CLEAR_%W\"\n",
             "range prefix:  south 47\xC2\xB0",
         })
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
}

TEST(DumpListing, DecodesEveryDirective) {
    const Bytes file =
        compiled("LOC_AREA NORTH_HOLLAND\n"
                 "LOC_AIRPORT 47:27:29 8:33:11 432.5 2.5 1185 1210 22 1275 10 NORTH_FIELD\n"
                 "RUNWAY 1 47:27:29 8:33:11 432 137.5 3300 60 2 4 100 150 123 321 2 3.0 0 3.0\n"
                 "ILS 40 47:30 90 1400 2 110.30 1 IABC LAKE_VIEW 250 3\n"
                 "IM 47:30 90 1400\nMM 47:30 90 1400\nOM 47:30 90 1400\n"
                 "SYNTH 1 7\nBLOCK 100 1F 2 ABCD 200\nSYNTH 1 9\nBLOCK 1 0 0 0 -1\n");
    const BglImage image = read_bgl(file);
    EXPECT_EQ(problems_of(image), "");
    std::string keywords;
    for (const RecordSpot& r : image.records)
        keywords += record_keyword(r.kind) + std::string(" ");
    EXPECT_EQ(keywords, "ILS SYNTH BLOCK SYNTH BLOCK RUNWAY LOC_AREA LOC_AIRPORT IM MM OM ");
    const std::string listing = listing_text(image);
    for (const char* text :
         {"altitude 432.5 m  heading 2.50\xC2\xB0  com 0x1185 (111.85 MHz)  nav_1 0x1210 (112.10 "
          "MHz)",
          "name \"NORTH FIELD\"",
          "heading 137.50\xC2\xB0 true  length 3300  width 60  markings 0x2  ident 4 (04/22)",
          "lights_1 123  lights_2 321  vasi_1 2  vasi_angle_1 3.00\xC2\xB0",
          "course 250.00\xC2\xB0  glide_slope 3.00\xC2\xB0 (6859)", "SYNTH  section 1  value 7",
          "BLOCK  column 100  seed_low 0x1F  seed_high 0x2  class 0xABCD  altitude 200"})
        EXPECT_NE(listing.find(text), std::string::npos) << text << "\n" << listing;
}

// The typed model holds each record's values as the file stores them, in file order.
TEST(DumpModel, HoldsTheStoredValuesInFileOrder) {
    const BglImage image = read_bgl(
        compiled("SCENERY 1 48 47 9 8\nLAT_RANGE 47 48\n"
                 "LOC_AIRPORT 47:27:29 8:33:11 432.5 2.5 1185 1210 22 1275 -10 NORTH_FIELD\n"
                 "RUNWAY 1 47:27:29 8:33:11 -4 137.5 3300 60 2 4 100 150 123 321 2 3.0 0 3.0\n"
                 "ILS 40 47:30 90 1400 2 110.30 1 IABC LAKE_VIEW 250 3\n"
                 "NDB 25 47:30 90 1400 344.5 XY N\nMM 47:30 90 -7\n"
                 "SYNTH 2 -7\nBLOCK 100 1F 2 ABCD 200\n"));
    ASSERT_EQ(problems_of(image), "");
    const Scenery scenery = scenery_of(image);
    EXPECT_TRUE(scenery.has_bounds);
    EXPECT_EQ(scenery.header.world, 1);
    EXPECT_TRUE(scenery.has_lat_range);
    EXPECT_LT(scenery.lat_range.south, scenery.lat_range.north);
    ASSERT_EQ(scenery.records.size(), 7u);
    const auto& ils = std::get<StationValues>(scenery.records[0]);
    EXPECT_TRUE(ils.ils);
    EXPECT_EQ(ils.channel, 46);
    EXPECT_EQ(std::string(ils.ident.data(), 4), "IABC");
    EXPECT_EQ(ils.glide_slope, 6859);
    const auto& synth = std::get<SynthValues>(scenery.records[1]);
    EXPECT_EQ(synth.level, 2);
    EXPECT_EQ(synth.row, -7);
    EXPECT_EQ(std::get<BlockValues>(scenery.records[2]).class_and_status, 0xABCD);
    const auto& runway = std::get<RunwayValues>(scenery.records[3]);
    EXPECT_EQ(runway.elevation, -4);
    EXPECT_EQ(runway.ends[0].vasi_count, 2);
    EXPECT_EQ(runway.ends[0].digits[2], 3);
    EXPECT_EQ(runway.ends[1].vasi_count, 0);
    const auto& airport = std::get<AirportValues>(scenery.records[4]);
    EXPECT_EQ(airport.com, 0x1185);
    EXPECT_EQ(airport.course_2, -10);
    EXPECT_EQ(airport.altitude, 432 * 256 + 128);
    const auto& ndb = std::get<NdbValues>(scenery.records[5]);
    EXPECT_EQ(ndb.khz, 0x344);
    EXPECT_EQ(ndb.tenths, 5);
    const auto& marker = std::get<MarkerValues>(scenery.records[6]);
    EXPECT_EQ(marker.kind, MarkerKind::middle);
    EXPECT_EQ(marker.elevation, -7);
    EXPECT_EQ(marker.place.line, 0);
}

// What the values mean, where that is known, beside the raw values: runway ends with
// their letters, the true heading, the station flags as words, the frequencies in MHz
// and kHz.
TEST(DumpListing, NamesWhatTheValuesMean) {
    const std::string listing = listing_text(read_bgl(compiled(named_values)));
    const std::string records = listing.substr(listing.find("\nrecords\n"));
    EXPECT_EQ(
        records,
        "\nrecords\n"
        "  -- channel 46\n"
        "     584  ILS  range 17  latitude 47\xC2\xB0"
        "29'59.99\"N  longitude 8\xC2\xB0"
        "25'59.98\"E  elevation 400  variation 2.00\xC2\xB0  frequency 110.30 MHz (channel 46)"
        "  flags 192 (glide slope, localizer)  ident \"IXY\"  name \"RUNWAY 27R\"  course "
        "273.50\xC2\xB0  glide_slope 3.00\xC2\xB0 (6859)\n"
        "  -- channel 118\n"
        "     650  VOR  range 40  latitude 47\xC2\xB0"
        "30'59.98\"N  longitude 8\xC2\xB0"
        "39'59.97\"E  elevation 400  variation 2.00\xC2\xB0  frequency 113.90 MHz (channel "
        "118)  flags 5 (DME, voice)  ident \"ABC\"  name \"LAKE VIEW\"\n"
        "  -- runways\n"
        "     706  RUNWAY  power 100  latitude 47\xC2\xB0"
        "30'00.00\"N  longitude 8\xC2\xB0"
        "30'00.00\"E  elevation 400  heading 93.50\xC2\xB0 true  length 9000  width 150  "
        "markings 0xFF  ident 73 (09L/27R)  surface 0  lights 0  lights_1 000  lights_2 000  "
        "vasi_1 0  vasi_angle_1 0.00\xC2\xB0  vasi_2 0  vasi_angle_2 0.00\xC2\xB0\n"
        "  -- areas and airports\n"
        "     795  LOC_AIRPORT  latitude 47\xC2\xB0"
        "30'00.00\"N  longitude 8\xC2\xB0"
        "30'00.00\"E  altitude 432.5 m  heading 93.50\xC2\xB0  com 0x1850 (118.50 MHz)  "
        "nav_1 0x1030 (110.30 MHz)  course_1 273  nav_2 0x1090 (110.90 MHz)  course_2 93  "
        "name \"LAKE FIELD\"\n"
        "  -- NDB\n"
        "     874  NDB  range 25  latitude 47\xC2\xB0"
        "31'59.98\"N  longitude 8\xC2\xB0"
        "35'00.01\"E  elevation 400  frequency 344.5 kHz  ident \"XY\"  name \"NORTH\"\n"
        "  -- marker beacons\n"
        "     927  OM  latitude 47\xC2\xB0"
        "29'59.99\"N  longitude 8\xC2\xB0"
        "36'59.98\"E  elevation 400\n");
}

// The named values at their edges: the runway numbers that wrap and the ones that are
// no runway number, every flag, and packed frequencies that are not decimal.
TEST(DumpListing, NamedValuesAtTheirEdges) {
    struct Case {
        FieldType type;
        std::int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {FieldType::runway_ident, 36, "36 (36/18)"},
        {FieldType::runway_ident, 18 + 192, "210 (18C/36C)"},
        {FieldType::runway_ident, 36 + 128, "164 (36R/18L)"},
        {FieldType::runway_ident, 1 + 64, "65 (01L/19R)"},
        {FieldType::runway_ident, 0, "0"},
        {FieldType::runway_ident, 64, "64"},
        {FieldType::runway_ident, 37 + 128, "165"},
        {FieldType::station_flags, 0, "0 (none)"},
        {FieldType::station_flags, 2 + 8 + 16 + 32,
         "58 (TACAN, no NAV signal, DME at glide slope, no back course)"},
        {FieldType::station_flags, 255,
         "255 (DME, TACAN, voice, no NAV signal, DME at glide slope, no back course, glide "
         "slope, localizer)"},
        {FieldType::airport_mhz, 0x1795, "0x1795 (117.95 MHz)"},
        {FieldType::airport_mhz, 0, "none"},
        {FieldType::airport_mhz, 0xFFFF, "0xFFFF"},
        {FieldType::airport_mhz, 0x185A, "0x185A"},
        {FieldType::true_heading, 32768, "180.00\xC2\xB0 true"},
    };
    for (const Case& c : cases) {
        DecodedField f;
        f.type = c.type;
        f.value = c.value;
        EXPECT_EQ(display_text(f), c.text) << c.value;
    }
}

// Damaged files: each fault is reported at its offset, and nothing is read out of
// bounds (the sanitizer build runs these too).
TEST(DumpChecks, DamagedFiles) {
    const Bytes good = compiled(station + "NDB 25 47:30 90 1400 344.5 XY LAKE_VIEW\n");
    ASSERT_EQ(read_bgl(good).problems.size(), 0u);
    const std::uint32_t ndb = le32(good, 26 + 4 * 13);

    struct Damage {
        const char* name;
        Bytes file;
        std::uint32_t offset;
        const char* words;
    };
    std::vector<Damage> cases;
    cases.push_back({"too short", slice(good, 0, 100), 0, "too short"});
    Bytes no_trailer = good;
    no_trailer.back() = 0;
    cases.push_back(
        {"no trailer", no_trailer, static_cast<std::uint32_t>(good.size() - 4), "trailer"});
    Bytes outside = good;
    outside[26 + 4 * 13] = 0xFF;
    outside[26 + 4 * 13 + 1] = 0xFF;
    cases.push_back({"section outside the file", outside, 26 + 4 * 13, "outside"});
    Bytes into_nav = good;
    into_nav[26 + 4 * 13] = 230;
    into_nav[26 + 4 * 13 + 1] = 0;
    cases.push_back({"section inside the NAV part", into_nav, 224,
                     "runs past the NAV part, which ends at 230"});
    Bytes wrong_range = good;
    wrong_range[24] = 250;
    cases.push_back({"NAV range beyond 199", wrong_range, 22, "NAV channel range"});
    Bytes index_elsewhere = good;
    index_elsewhere[18] = 0x30;
    index_elsewhere[19] = 0x01;
    cases.push_back({"NAV index not at 208", index_elsewhere, 18, "NAV index at 304"});
    Bytes bad_entry = good;
    bad_entry[209] = 7;
    cases.push_back({"index entry pointing elsewhere", bad_entry, 208, "block at 215, not at 214"});
    Bytes unknown = good;
    unknown[ndb + 10] = 9;
    cases.push_back(
        {"unknown record type", unknown, ndb + 10, "unknown record type 9 in section 14"});
    Bytes short_record = slice(good, 0, good.size() - 4 - 20);
    const Bytes tail = slice(good, good.size() - 4, 4);
    short_record.insert(short_record.end(), tail.begin(), tail.end());
    cases.push_back(
        {"record cut short", short_record, ndb + 10, "record runs past the end of section 14"});
    Bytes prefix = good;
    prefix[ndb + 5] = 11;
    cases.push_back({"wrong prefix offset", prefix, ndb, "data offset is 11, not 10"});

    for (const Damage& d : cases) {
        const BglImage image = read_bgl(d.file);
        EXPECT_TRUE(has_problem(image, d.offset, d.words)) << d.name << "\n" << problems_of(image);
        // Only a file too short for the header, signature and trailer is taken for
        // something other than a damaged scenery file.
        EXPECT_EQ(image.not_a_scenery_file, d.file.size() < 212) << d.name;
        // Every view can still be made, and those for people and tools tell of the damage.
        const std::string listing = listing_text(image);
        const std::string json = json_text(image);
        for (const Problem& p : image.problems) {
            EXPECT_NE(listing.find(p.message + "\n"), std::string::npos) << d.name << "\n"
                                                                         << listing;
            EXPECT_NE(json.find("\"message\": \"" + p.message + "\""), std::string::npos)
                << d.name << "\n"
                << json;
        }
        EXPECT_NE(listing.find("\nproblems\n"), std::string::npos) << d.name;
        const std::string problems = std::to_string(image.problems.size()) +
                                     (image.problems.size() == 1 ? " problem" : " problems") +
                                     " reading the file";
        EXPECT_NE(svg_map(image).find(problems), std::string::npos) << d.name;
        // The script gives back what could be read: a line for each record.
        int unreproducible = 0;
        EXPECT_EQ(directive_lines(script_text(image, &unreproducible)),
                  image.records.size() + (image.has_scenery_bounds ? 1 : 0) +
                      (image.has_lat_range ? 1 : 0))
            << d.name;
    }
}

// A file that is plainly no scenery file is told as that first, with the reason, and
// then only what in its header shows it; one cut short is still a damaged scenery file.
TEST(DumpChecks, NotASceneryFile) {
    const Bytes good = compiled(station + "NDB 25 47:30 90 1400 344.5 XY LAKE_VIEW\n");
    std::mt19937 random(5);
    std::string noise(1000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason; // empty for a scenery file cut short
    };
    const char* too_short = "too short to hold the header, signature and trailer (212 bytes)";
    const char* not_this_format =
        "its header's fields are not those of this format, and it has no trailer";
    const Case cases[] = {
        {"empty", "", too_short},
        {"too short", "BGL", too_short},
        {"one byte short", std::string(good.begin(), good.begin() + 211), too_short},
        {"text", read_file(std::string(VESKAR_SOURCE_DIR) + "/examples/kbuf.vsk"), not_this_format},
        {"random bytes", noise, not_this_format},
        {"cut short", std::string(good.begin(), good.begin() + 300), ""},
        {"one byte more than the largest scenery file", std::string(largest_file_size + 1, '\0'),
         "more than a scenery file holds"},
    };
    const std::string folder = scratch_folder();
    for (const Case& c : cases) {
        const std::string path = folder + "/file.bgl";
        write_file(path, c.bytes);
        const DumpRun run = run_dump("'" + path + "'");
        EXPECT_EQ(run.status, 1) << c.name;
        const BglImage image = read_bgl(Bytes(c.bytes.begin(), c.bytes.end()));
        if (*c.reason == '\0') {
            EXPECT_FALSE(image.not_a_scenery_file) << c.name;
            EXPECT_EQ(first_line(run.errors),
                      "veskar-dump: " + path + ": offset 296: the trailer 3B 70 BB EF is missing")
                << c.name;
            continue;
        }
        EXPECT_TRUE(image.not_a_scenery_file) << c.name;
        EXPECT_TRUE(run.errors.starts_with("veskar-dump: " + path + ": not a BGL scenery file: "))
            << c.name << "\n"
            << run.errors;
        EXPECT_NE(first_line(run.errors).find(c.reason), std::string::npos) << c.name;
        // Nothing but the header's faults and the missing trailer follow: the sections
        // of a file that is none are not looked for.
        EXPECT_TRUE(image.header.empty() && image.sections.empty() && image.records.empty())
            << c.name;
        for (const Problem& p : image.problems)
            EXPECT_TRUE(p.offset < 208 || p.message.find("trailer") != std::string::npos)
                << c.name << "\n"
                << problems_of(image);
        EXPECT_EQ(listing_text(image).find("\nheader"), std::string::npos) << c.name;
    }
}

// Whatever the damage, the reader stays inside the file (the sanitizer build runs this
// too), reads no record beyond it, and veskar-dump's status says whether it found a
// problem. A shortened file has lost its trailer, and that is always a problem.
TEST(DumpChecks, RandomDamageNeverCrashes) {
    const Bytes good = compiled(
        station + "ILS 40 47:30 90 1400 2 110.30 1 IABC LAKE_VIEW 250 3\n"
                  "RUNWAY 1 0 0 0 0 0 0 0 0 0 0 0 0 1 0 1 0\nSYNTH 1 7\nBLOCK 100 1F 2 ABCD 200\n"
                  "ATIS 30 47:30 90 126.85 1 2 3 4 CLEAR_%W\nLOC_AREA A\nOM 0 0 0\n");
    ASSERT_EQ(problems_of(read_bgl(good)), "");
    const std::string folder = scratch_folder();
    std::mt19937 random(17);
    int given_back = 0; // damaged files read as sound and compiled again
    for (int round = 0; round < 3000; ++round) {
        Bytes file = good;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i)
            file[random() % file.size()] = static_cast<std::uint8_t>(random());
        const bool shortened = round % 7 == 0;
        if (shortened) file.resize(random() % file.size());
        const BglImage image = read_bgl(file);
        if (shortened) {
            EXPECT_FALSE(image.problems.empty()) << round << ": " << file.size();
        }
        if (file == good) {
            EXPECT_EQ(problems_of(image), "") << round;
        }
        for (const RecordSpot& r : image.records) {
            ASSERT_GE(r.offset, 208u) << round << ": " << record_keyword(r.kind);
            ASSERT_LE(r.offset + r.size, file.size() - 4)
                << round << ": " << record_keyword(r.kind);
        }
        for (const Problem& p : image.problems)
            EXPECT_LE(p.offset, file.size()) << round << ": " << p.message;
        // Each view tells of the problems, if there are any.
        const bool sound = image.problems.empty();
        EXPECT_EQ(listing_text(image).find("\nproblems\n") == std::string::npos, sound) << round;
        EXPECT_EQ(json_text(image).ends_with("\"problems\": []\n}\n"), sound) << round;
        EXPECT_EQ(svg_map(image).find(" reading the file: the map shows") == std::string::npos,
                  sound)
            << round;
        int unreproducible = 0;
        const std::string script = script_text(image, &unreproducible);
        // Damage that is not found fell on bytes that may hold any value: the file is one
        // that VESKAR writes, from the script that veskar-dump gives back.
        if (sound && unreproducible == 0) {
            ++given_back;
            EXPECT_EQ(without_signature(compile_script(script).output), without_signature(file))
                << round << "\n"
                << script;
        }
        if (round % 50 == 0) {
            const std::string path = folder + "/damaged.bgl";
            write_file(path, std::string(file.begin(), file.end()));
            EXPECT_EQ(status_of(dump_command("'" + path + "'")), sound ? 0 : 1)
                << round << "\n"
                << problems_of(image);
        }
    }
    EXPECT_GT(given_back, 0);
}

// Compiles, dumps to a script, compiles that: the same file but for the signature.
::testing::AssertionResult round_trips(const std::string& script) {
    const RunResult first = compile_script(script);
    if (first.status != 0) return ::testing::AssertionFailure() << "status " << first.status;
    const BglImage image = read_bgl(first.output);
    if (!image.problems.empty()) return ::testing::AssertionFailure() << problems_of(image);
    int unreproducible = 0;
    const std::string back = script_text(image, &unreproducible);
    if (unreproducible != 0) return ::testing::AssertionFailure() << back;
    const RunResult second = compile_script(back);
    if (without_signature(first.output) != without_signature(second.output))
        return ::testing::AssertionFailure() << "the script\n" << back << "gives other bytes";
    return ::testing::AssertionSuccess();
}

// Names, identifiers and messages may hold any byte; the listing shows those that are
// no printable ASCII as \xNN, so that it is always valid UTF-8 and holds no control
// byte: a name that would set a terminal's title does not. The signature likewise.
TEST(DumpListing, ControlBytesInStoredTextAreEscaped) {
    Bytes file = compiled("NDB 25 47:30 90 1400 344.5 X\x1BY \x1B]0;T\x07\x80\xFF\n"
                          "ATIS 30 47:30 90 126.85 1 2 3 4 A\x7F\xE9%B\n" +
                          station);
    file[signature_offset + 2] = 0x1B;
    file[signature_offset + 3] = 0x9B;
    const BglImage image = read_bgl(file);
    EXPECT_EQ(problems_of(image), "");
    const std::string listing = listing_text(image);
    for (const char* text : {
             "ident \"X\\x1BY\"  name \"\\x1B]0;T\\x07\\x80\\xFF\"\n",
             "message \"A\\x7F\\xE9%B\"\n",
             "signature (offset 128): VE\\x1B\\x9BAR 0.3b - BGL scenery compiler ",
             // Printable ASCII is shown as it is.
             "ident \"ABC\"  name \"LAKE VIEW\"\n",
         })
        EXPECT_NE(listing.find(text), std::string::npos) << text << "\n" << listing;
    EXPECT_TRUE(is_terminal_safe(listing)) << listing;
    // The program writes the same.
    const std::string folder = scratch_folder();
    write_file(folder + "/names.bgl", std::string(file.begin(), file.end()));
    const DumpRun run = run_dump("'" + folder + "/names.bgl'", folder + "/listing.txt");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(read_file(folder + "/listing.txt"), listing);
    // The script keeps the bytes, so that it gives the same file back.
    EXPECT_TRUE(round_trips("NDB 25 47:30 90 1400 344.5 X\x1BY \x1B]0;T\x07\x80\xFF\n"));
}

TEST(DumpScript, RoundTripsTheExamples) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VESKAR_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() == ".vsk") {
            EXPECT_TRUE(round_trips(read_file(entry.path().string()))) << entry.path();
        }
    }
}

TEST(DumpScript, RoundTripsReducedFields) {
    const char* lines[] = {
        "VOR 300 -0:30 200 -5 359.9 117.95 257 A_BCDEFG ABCDEFGHIJKLMNOPQRSTUVWXYZ012\n",
        "ILS 1 90 -180 0 -1 108.00 0 I N 720.5 30\n",
        "ILS 1 -90 360 0 0 108.05 0 I N 0 -3\n",
        "ILS 1 1e5 1 0 0 108.05 0 I N 0 1e22\n",
        "SCENERY FFFFFFFF -90 90 -180 180\nLAT_RANGE -0:30 47:30\nLOC_AREA _\n",
        "LOC_AIRPORT -47:27:29.123 -8:33:11.987 -0.01 -1 FFFF 0 -32768 1 70000 ______\n",
        "RUNWAY 255 -0:0:1 -0:0:1 -3 359.99 40000 -45 FF 200 65535 1 7 A1B 200 90 -1 90\n",
        "RUNWAY 1 0 0 0 0 100 45 0 0 0 0 1234 12 127 90 1 45\n",
        "NDB 300 0 0 0 12345.6 A B\nNDB 1 0 0 0 1A2.x A B\n",
        "ATIS -3 0 0 135.975 255 0 0 1 A%%B\nATIS 512 0 0 1 0 0 0 0 %\nATIS 25 0 0 1x2.y5 0 0 0 0 "
        "\xE9t\xE9_%z\n",
        "SYNTH 6 -1\nSYNTH 6 2\nBLOCK 1 0 0 0 0\nSYNTH 2 3\nBLOCK -1 FF FF FFFF -32768\nSYNTH 6 "
        "4\n",
        "im 1 2 3\nMm -1 -2 -3\noM 1e-5 -1e-5 65535\n",
    };
    for (const char* script : lines)
        EXPECT_TRUE(round_trips(script)) << script;
}

// What a run of veskar-dump gave: its exit status, standard output and standard error.
struct ProgramRun {
    int status;
    std::string out;
    std::string errors;
};

// Runs a shell command line as run_shell does, from within folder (so that messages
// name the paths as the line does), and keeps standard output too.
ProgramRun run_in(const std::string& folder, const std::string& line) {
    const std::string out_path = scratch_folder() + "/out.txt";
    const DumpRun run = run_shell("cd '" + folder + "' && " + line, "> '" + out_path + "'");
    return {run.status, read_file(out_path), run.errors};
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::string usage_line =
    "Usage: veskar-dump [-q] [-o OUTPUT] [--json | --script | --svg | --geojson | --html] FILE\n";

std::string usage_error(const std::string& message) {
    return "veskar-dump: error: " + message + "\n" + usage_line +
           "Try 'veskar-dump --help' for more.\n";
}

std::string error_line(const std::string& message) {
    return "veskar-dump: error: " + message + "\n";
}

std::string because(int error) {
    return std::string(": ") + std::strerror(error);
}

// The problems of a file as standard error reports them.
std::string problem_lines(const std::string& name, const BglImage& image) {
    std::string lines;
    for (const Problem& p : image.problems)
        lines += "veskar-dump: " + name + ": offset " + std::to_string(p.offset) + ": " +
                 p.message + "\n";
    return lines;
}

// A sound file and one whose trailer is gone, in a folder of their own.
struct DumpFiles {
    std::string folder = scratch_folder();
    Bytes good = compiled(station);
    Bytes damaged = good;
    BglImage good_image;
    BglImage damaged_image;

    DumpFiles() {
        damaged.back() = 0;
        good_image = read_bgl(good);
        damaged_image = read_bgl(damaged);
        write_file(folder + "/good.bgl", std::string(good.begin(), good.end()));
        write_file(folder + "/damaged.bgl", std::string(damaged.begin(), damaged.end()));
    }
};

// Every command line's status, standard output and standard error: the options, the
// usage errors (status 2, with the usage and where to read more), and the errors of a
// run, each with the system's reason and the path made safe for a terminal.
TEST(DumpCommandLine, StatusesAndMessages) {
    const DumpFiles files;
    ASSERT_EQ(problems_of(files.good_image), "");
    ASSERT_NE(problems_of(files.damaged_image), "");
    write_file(files.folder + "/short.bgl", "BGL");
    const BglImage short_image = read_bgl(hex_bytes("42 47 4C"));
    ASSERT_TRUE(short_image.not_a_scenery_file);
    int unreproducible = 0;
    const std::string damaged_problems = problem_lines("damaged.bgl", files.damaged_image);
    const std::string not_found = because(ENOENT);
    MapOptions wide = map_of("good.bgl");
    wide.width = 1600;
    MapOptions boxed = map_of("good.bgl");
    boxed.has_box = true;
    boxed.south = -19;
    boxed.west = 177;
    boxed.north = -15.5;
    boxed.east = -178;
    const std::string size_error =
        usage_error("option '--size' needs a width in pixels from 1000 to 20000");
    const std::string box_error =
        usage_error("option '--box' needs SOUTH WEST NORTH EAST in decimal degrees");
    const struct {
        const char* what;
        std::string line;
        int status;
        std::string out; // all of standard output; with out_begins only its start
        std::string errors;
        bool out_begins = false;
    } cases[] = {
        {"-h", "DUMP -h", 0, usage_line + "Shows what a BGL scenery file", "", true},
        {"--help", "DUMP --help", 0, usage_line + "Shows what a BGL scenery file", "", true},
        {"--help behind a file", "DUMP good.bgl --help", 0, usage_line, "", true},
        {"--version", "DUMP --version", 0, "veskar-dump " + std::string(veskar_version) + "\n", ""},
        {"a sound file", "DUMP good.bgl", 0, listing_text(files.good_image), ""},
        {"--json", "DUMP --json good.bgl", 0, json_text(files.good_image), ""},
        {"--script", "DUMP --script good.bgl", 0, script_text(files.good_image, &unreproducible),
         ""},
        {"--svg", "DUMP --svg good.bgl", 0, svg_map(files.good_image, map_of("good.bgl")), ""},
        {"--geojson", "DUMP --geojson good.bgl", 0, geojson_text(files.good_image), ""},
        {"--html", "DUMP --html good.bgl", 0, html_page_text(files.good_image, "good.bgl"), ""},
        {"the last view counts", "DUMP --svg --json good.bgl", 0, json_text(files.good_image), ""},
        {"a damaged file", "DUMP damaged.bgl", 1, listing_text(files.damaged_image),
         damaged_problems},
        {"-q, a damaged file", "DUMP -q damaged.bgl", 1, listing_text(files.damaged_image), ""},
        {"--quiet, a damaged file's script", "DUMP --script --quiet damaged.bgl", 1,
         script_text(files.damaged_image, &unreproducible), ""},
        {"not a scenery file", "DUMP short.bgl", 1, listing_text(short_image),
         "veskar-dump: short.bgl: " + short_image.problems[0].message + "\n"},
        {"-q, not a scenery file", "DUMP short.bgl -q", 1, listing_text(short_image), ""},
        {"a missing file", "DUMP nonexist.bgl", 1, "",
         error_line("can't read 'nonexist.bgl'" + not_found)},
        {"-q, a missing file", "DUMP -q nonexist.bgl", 1, "",
         error_line("can't read 'nonexist.bgl'" + not_found)},
        {"a folder", "DUMP .", 1, "", error_line("can't read '.'" + because(EISDIR))},
        {"control bytes in the path", "DUMP 'a\x1B]0;x\x07.bgl'", 1, "",
         error_line("can't read 'a\\x1B]0;x\\x07.bgl'" + not_found)},
        {"-- ends the options", "DUMP -- -o", 1, "", error_line("can't read '-o'" + not_found)},
        {"a lone - is a file", "DUMP -", 1, "", error_line("can't read '-'" + not_found)},
        {"/? is a file outside Windows", "DUMP '/?'", 1, "",
         error_line("can't read '/?'" + not_found)},
        {"no file", "DUMP", 2, "", usage_error("no file named")},
        {"options, no file", "DUMP -q --json", 2, "", usage_error("no file named")},
        {"an unknown option", "DUMP --bogus good.bgl", 2, "",
         usage_error("unknown option '--bogus'")},
        {"an unknown short option", "DUMP good.bgl -x", 2, "", usage_error("unknown option '-x'")},
        {"an unknown option before --help", "DUMP -x --help", 2, "",
         usage_error("unknown option '-x'")},
        {"control bytes in an option", "DUMP '-\x1B[2J' good.bgl", 2, "",
         usage_error("unknown option '-\\x1B[2J'")},
        {"two files", "DUMP good.bgl good.bgl", 2, "", usage_error("only one file at a time")},
        {"-o without a name", "DUMP good.bgl -o", 2, "",
         usage_error("option '-o' needs a file name")},
        {"-o with an empty name", "DUMP -o '' good.bgl", 2, "",
         usage_error("option '-o' needs a file name")},
        {"--output without a name", "DUMP good.bgl --output", 2, "",
         usage_error("option '--output' needs a file name")},
        {"--output= without a name", "DUMP --output= good.bgl", 2, "",
         usage_error("option '--output' needs a file name")},
        {"--size", "DUMP --svg --size 1600 good.bgl", 0, svg_map(files.good_image, wide), ""},
        {"--box across 180", "DUMP --svg --box -19 177 -15.5 -178 good.bgl", 0,
         svg_map(files.good_image, boxed), ""},
        {"--size too small", "DUMP --svg --size 999 good.bgl", 2, "", size_error},
        {"--size no number", "DUMP --svg --size 1200px good.bgl", 2, "", size_error},
        {"--box short", "DUMP --svg good.bgl --box 1 2 3", 2, "", box_error},
        {"--box beyond a pole", "DUMP --svg --box -91 2 3 4 good.bgl", 2, "", box_error},
        {"--airport not in the file", "DUMP --svg --airport NOWHERE good.bgl", 1, "",
         error_line("no airport named 'NOWHERE' in 'good.bgl'")},
        {"--airport without a name", "DUMP --svg good.bgl --airport", 2, "",
         usage_error("option '--airport' needs an airport's name")},
        {"--box upside down", "DUMP --svg --box 3 2 1 4 good.bgl", 2, "",
         usage_error("option '--box': SOUTH is north of NORTH")},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_in(files.folder, c.line);
        EXPECT_EQ(run.status, c.status) << c.what;
        if (c.out_begins)
            EXPECT_TRUE(run.out.starts_with(c.out)) << c.what << "\n" << run.out;
        else
            EXPECT_TRUE(run.out == c.out) << c.what << "\n" << run.out;
        EXPECT_EQ(run.errors, c.errors) << c.what;
    }
    // Nothing but the files the test wrote: no run made one.
    EXPECT_EQ(names_in(files.folder),
              (std::vector<std::string>{"damaged.bgl", "good.bgl", "short.bgl"}));
}

// -o FILE, --output FILE and --output=FILE write to FILE what standard output would get,
// for every view, a sound file and a damaged one, and report the same on standard
// error; standard output is left empty, even when standard error is closed (a file
// opened then must not take its place).
TEST(DumpOutputFile, HoldsWhatStandardOutputWouldGet) {
    const DumpFiles files;
    for (const char* input : {"good.bgl", "damaged.bgl"})
        for (const char* mode : {"", "--json ", "--script ", "--svg ", "--geojson "})
            for (const char* output :
                 {"-o view.txt ", "--output view.txt ", "--output=view.txt ", "-q -o view.txt "}) {
                const std::string what = std::string(output) + mode + input;
                const ProgramRun to_stdout =
                    run_in(files.folder, "DUMP " + (mode + std::string(input)));
                ASSERT_FALSE(to_stdout.out.empty()) << what;
                std::filesystem::remove(files.folder + "/view.txt");
                const ProgramRun to_file = run_in(files.folder, "DUMP " + what);
                EXPECT_EQ(to_file.status, to_stdout.status) << what;
                EXPECT_EQ(to_file.out, "") << what;
                const bool quiet = std::string(output).starts_with("-q");
                EXPECT_EQ(to_file.errors, quiet ? "" : to_stdout.errors) << what;
                EXPECT_TRUE(read_file(files.folder + "/view.txt") == to_stdout.out) << what;
                std::filesystem::remove(files.folder + "/view.txt");
                const ProgramRun without_stderr = run_in(files.folder, "DUMP " + what + " 2>&-");
                EXPECT_EQ(without_stderr.status, to_stdout.status) << what;
                EXPECT_TRUE(read_file(files.folder + "/view.txt") == to_stdout.out) << what;
                EXPECT_EQ(names_in(files.folder),
                          (std::vector<std::string>{"damaged.bgl", "good.bgl", "view.txt"}))
                    << what;
            }
}

// A run with -o FILE replaces an earlier FILE only with a whole view: a run that fails
// leaves it as it was, and never a part of a view or a temporary file beside it. FILE
// naming the input, by any path, is refused before anything is read or written.
TEST(DumpOutputFile, AFailedRunLeavesTheFileAsItWas) {
    const DumpFiles files;
    const std::string& folder = files.folder;
    const std::string good(files.good.begin(), files.good.end());
    std::filesystem::create_symlink("good.bgl", folder + "/link.bgl");
    std::filesystem::create_hard_link(folder + "/good.bgl", folder + "/hard.bgl");
    const std::string earlier = "earlier text\n";
    const std::string listing = listing_text(files.good_image);
    const std::string svg = svg_map(files.good_image);
    ASSERT_GT(svg.size(), 4096u); // past the file size limit below
    const auto is_input = [](const std::string& name) {
        return error_line("the output '" + name +
                          "' is the input file itself; it is left as it is");
    };
    const struct {
        const char* what;
        std::string line;
        int status;
        std::string errors;
        std::string file;     // the output file afterwards: its bytes
        std::string contents; // and what they are
    } cases[] = {
        {"an earlier file replaced", "DUMP -o earlier.txt good.bgl", 0, "", "earlier.txt", listing},
        {"standard output closed", "DUMP -o earlier.txt good.bgl >&-", 0, "", "earlier.txt",
         listing},
        {"the input itself", "DUMP -o good.bgl good.bgl", 1, is_input("good.bgl"), "good.bgl",
         good},
        {"the input by another path", "DUMP --output=./good.bgl good.bgl", 1,
         is_input("./good.bgl"), "good.bgl", good},
        {"a link to the input", "DUMP -o link.bgl good.bgl", 1, is_input("link.bgl"), "good.bgl",
         good},
        {"the input through a link", "DUMP -o good.bgl link.bgl", 1, is_input("good.bgl"),
         "good.bgl", good},
        {"a hard link to the input", "DUMP --output hard.bgl --svg good.bgl", 1,
         is_input("hard.bgl"), "hard.bgl", good},
        {"a missing folder", "DUMP -o missing/view.txt good.bgl", 1,
         error_line("can't open the output 'missing/view.txt'" + because(ENOENT)), "earlier.txt",
         earlier},
        {"a folder", "DUMP -o . good.bgl", 1,
         error_line("can't open the output '.'" + because(EISDIR)), "earlier.txt", earlier},
        {"an input that can't be read", "DUMP -o earlier.txt nonexist.bgl", 1,
         error_line("can't read 'nonexist.bgl'" + because(ENOENT)), "earlier.txt", earlier},
        {"a write that fails", "ulimit -f 4 && DUMP --svg -o earlier.txt good.bgl", 1,
         error_line("can't write the output 'earlier.txt'" + because(EFBIG)), "earlier.txt",
         earlier},
    };
    for (const auto& c : cases) {
        write_file(folder + "/earlier.txt", earlier);
        const ProgramRun run = run_in(folder, c.line);
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.errors, c.errors) << c.what;
        EXPECT_TRUE(read_file(folder + "/" + c.file) == c.contents) << c.what;
        EXPECT_TRUE(read_file(folder + "/good.bgl") == good) << c.what;
        EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link.bgl")) << c.what;
        EXPECT_EQ(names_in(folder), (std::vector<std::string>{"damaged.bgl", "earlier.txt",
                                                              "good.bgl", "hard.bgl", "link.bgl"}))
            << c.what;
    }
}

// A write that fails is reported in every form, whether the output is many times larger
// than the pieces it is written in, larger than the stream's buffer (kbuf's JSON and
// map are) or small enough to wait in it until exit, and whether standard output is a
// full device or closed; --help and --version too.
TEST(DumpCommandLine, WriteErrorsAreReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::string folder = scratch_folder();
    const Bytes small = compiled(station);
    write_file(folder + "/small.bgl", std::string(small.begin(), small.end()));
    const Bytes many = compiled(many_records());
    write_file(folder + "/many.bgl", std::string(many.begin(), many.end()));
    const RunResult kbuf = run_veskar_args("'" + std::string(VESKAR_SOURCE_DIR) +
                                               "/examples/kbuf.vsk' '" + folder + "/large.bgl'",
                                           folder + "/large.bgl");
    ASSERT_EQ(kbuf.status, 0);
    std::vector<std::string> lines = {"DUMP --help", "DUMP -h", "DUMP --version"};
    for (const char* file : {"small.bgl", "large.bgl", "many.bgl"})
        for (const char* mode : {"", "--json ", "--script ", "--svg ", "--geojson "})
            lines.push_back("DUMP " + std::string(mode) + "'" + folder + "/" + file + "'");
    const struct {
        const char* output;
        int error;
    } outputs[] = {{"> /dev/full", ENOSPC}, {">&-", EBADF}};
    for (const std::string& line : lines) {
        EXPECT_EQ(run_shell(line).status, 0) << line;
        for (const auto& output : outputs) {
            const DumpRun run = run_shell(line, output.output);
            EXPECT_EQ(run.status, 1) << line << " " << output.output;
            EXPECT_EQ(run.errors, "veskar-dump: error: can't write to standard output: " +
                                      std::string(std::strerror(output.error)) + "\n")
                << line << " " << output.output;
        }
    }
}

// Each view that the program writes in pieces is the view whole, on standard output and
// in an output file.
TEST(DumpCommandLine, ViewsWrittenInPiecesAreWhole) {
    const std::string folder = scratch_folder();
    const Bytes file = compiled(many_records() + named_values);
    write_file(folder + "/many.bgl", std::string(file.begin(), file.end()));
    const BglImage image = read_bgl(file);
    int unreproducible = 0;
    const struct {
        const char* mode;
        std::string text;
    } views[] = {{"", listing_text(image)},
                 {"--json ", json_text(image)},
                 {"--script ", script_text(image, &unreproducible)},
                 {"--svg ", svg_map(image, map_of("many.bgl"))},
                 {"--geojson ", geojson_text(image)}};
    for (const auto& view : views) {
        ASSERT_GT(view.text.size(), 2u << 16) << view.mode; // more than two pieces
        const DumpRun run =
            run_dump(view.mode + ("'" + folder + "/many.bgl'"), folder + "/view.txt");
        EXPECT_EQ(run.status, 0) << view.mode << run.errors;
        EXPECT_TRUE(read_file(folder + "/view.txt") == view.text) << view.mode;
        const DumpRun to_file =
            run_dump(view.mode + ("-o '" + folder + "/file.txt' '" + folder + "/many.bgl'"));
        EXPECT_EQ(to_file.status, 0) << view.mode << to_file.errors;
        EXPECT_TRUE(read_file(folder + "/file.txt") == view.text) << view.mode;
    }
}

// No file larger than the largest scenery file is read past that size: a regular file
// is refused by its size without being read (1 TiB could not be read in the processor
// time given), a device or a pipe once the largest size is passed. A file of the
// largest size is read.
TEST(DumpCommandLine, FilesLargerThanAnySceneryFileAreNotRead) {
    // A limit on memory too, where it can be set, so that a run that reads on does not
    // take the machine's.
#ifdef VESKAR_SANITIZED
    const std::string reading_limits = "ulimit -t 5; ";
#else
    const std::string reading_limits = "ulimit -t 5; ulimit -v 2000000; ";
#endif
    const std::string folder = scratch_folder();
    const auto sparse = [&](const std::string& name, std::uintmax_t size) {
        const std::string path = folder + "/" + name;
        write_file(path, "");
        std::error_code error;
        std::filesystem::resize_file(path, size, error);
        return error ? std::string() : path;
    };
    const std::string refused =
        "more than a scenery file holds (" + largest_text + " bytes at most)";
    const std::string at_least = "at least " + one_more_text + " bytes, " + refused;
    const struct {
        const char* name;
        std::string line;
        std::string reason; // behind "not a BGL scenery file: "; empty when read
    } cases[] = {
        {"a device", "DUMP /dev/zero", at_least},
        {"a pipe with one byte more", "head -c " + one_more_text + " /dev/zero | DUMP /dev/stdin",
         at_least},
        {"a pipe of the largest size", "head -c " + largest_text + " /dev/zero | DUMP /dev/stdin",
         ""},
        {"a file with one byte more",
         "DUMP '" + sparse("one-more.bgl", largest_file_size + 1) + "'",
         one_more_text + " bytes, " + refused},
        {"a file of the largest size", "DUMP '" + sparse("largest.bgl", largest_file_size) + "'",
         ""},
        {"a sparse file of 1 TiB", "DUMP '" + sparse("huge.bgl", std::uintmax_t{1} << 40) + "'",
         "1099511627776 bytes, " + refused},
    };
    for (const auto& c : cases) {
        if (c.line.find("''") != std::string::npos ||
            (c.line.find("/dev/") != std::string::npos && !std::filesystem::exists("/dev/zero")))
            continue; // no sparse files or no devices here
        for (const char* mode : {"", "--json ", "--svg ", "--geojson "}) {
            std::string line = c.line;
            line.replace(line.find("DUMP") + 4, 0, std::string(" ") + mode);
            const DumpRun run = run_shell(reading_limits + line);
            EXPECT_EQ(run.status, 1) << c.name << " " << mode << run.errors;
            const std::string first = first_line(run.errors);
            if (c.reason.empty())
                EXPECT_EQ(first.find("not a BGL scenery file"), std::string::npos) << c.name;
            else
                EXPECT_TRUE(first.ends_with(": not a BGL scenery file: " + c.reason))
                    << c.name << " " << mode << "\n"
                    << run.errors;
        }
    }
}

// An allocation that fails is a message and status 1, never an abort: veskar-dump is run
// in the least address space that it starts in, where it can't even read a device up to
// the largest size, and in a little more, up to where a large file's views are written.
TEST(DumpCommandLine, RunningOutOfMemoryIsAStatus) {
#ifdef VESKAR_SANITIZED
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limits leave";
#endif
    if (run_shell("ulimit -v 1000000").status != 0) GTEST_SKIP() << "no ulimit -v here";
    if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
    const auto limited = [](int kib, const std::string& arguments) {
        return run_shell("ulimit -v " + std::to_string(kib) + " && exec DUMP " + arguments);
    };
    int least = 0; // KiB
    for (int mib = 1; mib <= 256 && least == 0; ++mib)
        if (limited(mib * 1024, "--version").status == 0) least = mib * 1024;
    ASSERT_NE(least, 0);
    const std::string out_of_memory = "veskar-dump: error: out of memory\n";
    const std::string refused = "veskar-dump: /dev/zero: not a BGL scenery file: at least " +
                                one_more_text + " bytes, more than a scenery file holds (" +
                                largest_text + " bytes at most)\n";
    EXPECT_EQ(limited(least, "/dev/zero").errors, out_of_memory);
    EXPECT_EQ(limited(least, "/dev/zero").status, 1);
    // The limit under which it was seen to abort.
    EXPECT_EQ(limited(1000000, "/dev/zero").errors, refused);
    const std::string folder = scratch_folder();
    const Bytes file = compiled(many_records() + named_values);
    write_file(folder + "/many.bgl", std::string(file.begin(), file.end()));
    // A run that writes an output file and runs out of memory leaves the earlier file
    // as it was, and no temporary file beside it.
    const std::string earlier = folder + "/earlier.txt";
    const auto only_earlier_left = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names == std::vector<std::string>{"earlier.txt", "many.bgl"} &&
               read_file(earlier) == "earlier\n";
    };
    int ran_out = 0;
    int ran_out_writing_a_file = 0;
    for (int kib = least; kib <= least + 16 * 1024; kib += 1024)
        for (const char* mode : {"", "--json ", "--svg ", "--geojson "})
            for (const bool to_file : {false, true}) {
                write_file(earlier, "earlier\n");
                const std::string output = to_file ? "-o '" + earlier + "' " : "";
                const DumpRun run = limited(kib, mode + output + "'" + folder + "/many.bgl'");
                const bool done = run.status == 0 && run.errors.empty();
                EXPECT_TRUE(done || (run.status == 1 && run.errors == out_of_memory))
                    << kib << " KiB " << mode << output << ": status " << run.status << "\n"
                    << run.errors;
                ran_out += run.status == 1 ? 1 : 0;
                if (!to_file || run.status != 1) continue;
                ++ran_out_writing_a_file;
                EXPECT_TRUE(only_earlier_left()) << kib << " KiB " << mode;
            }
    EXPECT_GT(ran_out, 0);
    EXPECT_GT(ran_out_writing_a_file, 0);
}

// The JSON document parses, every field keeps its raw value, text and place, and the
// names of what the values mean stand beside them with their types.
TEST(DumpCommandLine, JsonIsValid) {
    if (std::system("python3 -c '' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3 to check JSON with";
    const std::string folder = scratch_folder();
    const Bytes file =
        compiled(station + "ATIS 30 47:30 90 126.85 1 2 3 4 \"Q\"\\%W\xE9\n" +
                 "RUNWAY 1 0 0 0 0 0 0 0 0 0 0 0 0 1 0 1 0\nSYNTH 1 7\nBLOCK 100 1F 2 ABCD 200\n" +
                 named_values + "LOC_AIRPORT 0 0 0 0 FFFF 0 0 0 0 X\nNDB 1 0 0 0 1A2.5 A B\n");
    write_file(folder + "/f.bgl", std::string(file.begin(), file.end()));
    write_file(folder + "/check.py", R"(import json, sys
d = json.load(sys.stdin)
records = d["records"]
assert len(records) == 13, len(records)
for r in records:
    for name, f in r["fields"].items():
        assert type(f["raw"]) in (int, str), (name, f)
        assert type(f["text"]) is str, (name, f)
        assert type(f.get("parameter", 0)) is int, (name, f)
def fields(directive, n=0):
    return [r["fields"] for r in records if r["directive"] == directive][n]
def number(f, key, value, within=1e-9):
    assert type(f[key]) is float and abs(f[key] - value) < within, (key, f)
vor = fields("VOR", 1)
assert vor["flags"]["raw"] == 5 and vor["flags"]["names"] == ["DME", "voice"], vor["flags"]
assert vor["frequency"]["raw"] == 118, vor["frequency"]
number(vor["frequency"], "mhz", 113.9)
ils = fields("ILS")
assert ils["flags"]["names"] == ["glide slope", "localizer"], ils["flags"]
number(ils["frequency"], "mhz", 110.3)
assert fields("VOR", 0)["flags"]["names"] == ["DME"]
unnumbered = fields("RUNWAY", 0)["ident"]
assert unnumbered["raw"] == 0 and unnumbered["number"] == 0 and unnumbered["side"] == "", unnumbered
assert "runway" not in unnumbered, unnumbered
runway = fields("RUNWAY", 1)
ident = runway["ident"]
assert ident["raw"] == 73 and ident["number"] == 9 and ident["side"] == "L", ident
assert ident["runway"] == "09L/27R", ident
assert type(runway["heading"]["raw"]) is int, runway["heading"]
number(runway["heading"], "degrees_true", 93.5, 360 / 65536)
assert runway["heading"]["degrees_true"] == runway["heading"]["degrees"], runway["heading"]
airport = fields("LOC_AIRPORT", 0)
assert airport["com"]["raw"] == 0x1850, airport["com"]
number(airport["com"], "mhz", 118.5)
number(airport["nav_1"], "mhz", 110.3)
number(airport["nav_2"], "mhz", 110.9)
assert "mhz" not in airport["heading"], airport["heading"]
assert "mhz" not in fields("LOC_AIRPORT", 1)["com"], fields("LOC_AIRPORT", 1)["com"]
ndb = fields("NDB", 0)["frequency"]
assert type(ndb["raw"]) is int, ndb
number(ndb, "khz", 344.5)
assert "khz" not in fields("NDB", 1)["frequency"], fields("NDB", 1)["frequency"]
atis = fields("ATIS")["frequency"]
assert atis["raw"] == 0x2685, atis
number(atis, "mhz", 126.85)
)");
    const std::string check =
        dump_command("--json '" + folder + "/f.bgl'") + " | python3 '" + folder + "/check.py'";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

// Names that hold control bytes and bytes from 0x80 leave the JSON and GeoJSON documents
// valid, with every byte in its string, and the map valid XML.
TEST(DumpCommandLine, StoredTextKeepsJsonAndSvgValid) {
    if (std::system("python3 -c '' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3 to check JSON and XML with";
    const std::string folder = scratch_folder();
    const Bytes file = compiled("NDB 25 47:30 8:30 400 344.5 X\x1BY \x1B]0;T\x07\x80\xFF<&\n"
                                "ATIS 30 47:30 8:31 126.85 1 2 3 4 A\x7F\xE9%B\n"
                                "LOC_AIRPORT 47:30 8:30 432.5 93.5 1850 1030 273 1090 93 "
                                "F\x01\x9B\"'\n");
    write_file(folder + "/names.bgl", std::string(file.begin(), file.end()));
    ASSERT_EQ(run_dump("--json '" + folder + "/names.bgl'", folder + "/names.json").status, 0);
    ASSERT_EQ(run_dump("--svg '" + folder + "/names.bgl'", folder + "/names.svg").status, 0);
    ASSERT_EQ(run_dump("--geojson '" + folder + "/names.bgl'", folder + "/names.geojson").status,
              0);
    write_file(folder + "/check.py", R"(import json, sys, xml.dom.minidom
raw = open(sys.argv[1], "rb").read()
assert all(b >= 0x20 and b != 0x7F or b == 0x0A for b in raw), "a control byte"
records = json.loads(raw.decode("utf-8"))["records"]
ndb = [r["fields"] for r in records if r["directive"] == "NDB"][0]
assert ndb["ident"]["raw"] == "X\x1bY  ", ndb["ident"]
assert ndb["name"]["raw"].rstrip() == "\x1b]0;T\x07\x80\xff<&", ndb["name"]
atis = [r["fields"] for r in records if r["directive"] == "ATIS"][0]
assert atis["message"]["raw"] == "A\x7f\xe9\x81", atis["message"]
svg = xml.dom.minidom.parse(sys.argv[2])
titles = [t.firstChild.data for t in svg.getElementsByTagName("title")]
assert "airport F?\x9b\"'" in titles, titles
assert "NDB ?]0;T?\x80\xff<& (X?Y) 344.5 kHz" in titles, titles
raw = open(sys.argv[3], "rb").read()
assert all(b >= 0x20 and b != 0x7F or b == 0x0A for b in raw), "a control byte"
properties = {f["properties"]["kind"]: f["properties"]
              for f in json.loads(raw.decode("utf-8"))["features"]}
assert properties["NDB"]["ident"] == "X\x1bY", properties["NDB"]
assert properties["NDB"]["name"] == "\x1b]0;T\x07\x80\xff<&", properties["NDB"]
assert properties["ATIS"]["message"] == "A\x7f\xe9\x81", properties["ATIS"]
assert properties["LOC_AIRPORT"]["name"] == "F\x01\x9b\"'", properties["LOC_AIRPORT"]
)");
    const std::string check = "python3 '" + folder + "/check.py' '" + folder + "/names.json' '" +
                              folder + "/names.svg' '" + folder + "/names.geojson'";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

} // namespace

namespace {

// The example's map renders (with a Debian SVG renderer) to a picture.
TEST(DumpMap, ExampleRendersToPng) {
    if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no rsvg-convert here";
    const std::string folder = scratch_folder();
    const RunResult run = run_veskar_args("'" + std::string(VESKAR_SOURCE_DIR) +
                                              "/examples/kbuf.vsk' '" + folder + "/kbuf.bgl'",
                                          folder + "/kbuf.bgl");
    ASSERT_EQ(run.status, 0);
    const std::string command =
        dump_command("--svg '" + folder + "/kbuf.bgl' > '" + folder + "/kbuf.svg'") +
        " && rsvg-convert -o '" + folder + "/kbuf.png' '" + folder + "/kbuf.svg'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string png = read_file(folder + "/kbuf.png");
    ASSERT_GT(png.size(), 10000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const std::string svg = read_file(folder + "/kbuf.svg");
    for (const char* label : {"BUFFALO NIAGARA INTERNATIONAL", "IBUF", "KLUMP", "116.40"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
}

// The texts of every element of one kind in the SVG text: each value of an attribute, or
// each title.
std::vector<std::string> svg_values(const std::string& svg, const std::string& before,
                                    const std::string& after) {
    std::vector<std::string> values;
    for (std::size_t at = svg.find(before); at != std::string::npos;
         at = svg.find(before, at + 1)) {
        const std::size_t start = at + before.size();
        values.push_back(svg.substr(start, svg.find(after, start) - start));
    }
    return values;
}

// A frequency of 0 is no frequency: the listing says none, the JSON gives null for its
// meaning beside the raw 0, the map leaves it out, and the script still gives back the
// bytes.
TEST(DumpListing, NoFrequencyIsShownAsNone) {
    const std::string script = "LOC_AIRPORT 47:30 8:30 432.5 93.5 0000 0 0 1090 93 LAKE_FIELD\n"
                               "ATIS 0 47:31 8:31 100.00 0 0 0 0 INFO\n"
                               "NDB 25 47:32 8:35 400 0.0 XY NORTH\n";
    const BglImage image = read_bgl(compiled(script));
    ASSERT_EQ(problems_of(image), "");
    const std::string listing = listing_text(image);
    for (const char* text :
         {"com none  nav_1 none  course_1 0  nav_2 0x1090 (110.90 MHz)", "ATIS  half 0",
          "frequency none  p5 0", "elevation 400  frequency none  ident \"XY\""})
        EXPECT_NE(listing.find(text), std::string::npos) << text << "\n" << listing;
    EXPECT_EQ(listing.find("100.00"), std::string::npos) << listing;
    const std::string json = json_text(image);
    for (const char* text : {"\"com\": {\"raw\": 0, \"mhz\": null, \"text\": \"none\"",
                             "\"nav_2\": {\"raw\": 4240, \"mhz\": 110.90",
                             "\"frequency\": {\"raw\": 0, \"mhz\": null, \"text\": \"none\"",
                             "\"frequency\": {\"raw\": 0, \"khz\": null, \"text\": \"none\""})
        EXPECT_NE(json.find(text), std::string::npos) << text << "\n" << json;
    const std::vector<std::string> titles = svg_values(svg_map(image), "<title>", "</title>");
    EXPECT_NE(std::find(titles.begin(), titles.end(), "ATIS"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "NDB NORTH (XY)"), titles.end());
    EXPECT_TRUE(round_trips(script));
}

// The radii (rx) of the marker beacons' ellipses in one part of the map.
std::vector<double> marker_radii(const std::string& part) {
    std::vector<double> radii;
    for (const char* kind :
         {"<ellipse class=\"om\"", "<ellipse class=\"mm\"", "<ellipse class=\"im\""})
        for (const std::string& element : svg_values(part, kind, "/>"))
            for (const std::string& rx : svg_values(element, " rx=\"", "\""))
                radii.push_back(std::stod(rx));
    return radii;
}

// Each object on the map carries its name in a title, which a viewer shows on hover.
TEST(DumpMap, EachObjectHasItsTitle) {
    const std::string svg = svg_map(read_bgl(compiled(named_values)), map_of("folder/lake.bgl"));
    const std::vector<std::string> expected = {
        "lake.bgl", // the document's: the file's name, where no LOC_AREA names the scenery
        "ILS RUNWAY 27R (IXY) 110.30 MHz",
        "runway 09L/27R",
        "VOR LAKE VIEW (ABC) 113.90 MHz",
        "NDB NORTH (XY) 344.5 kHz",
        "outer marker",
        "airport LAKE FIELD",
    };
    EXPECT_EQ(svg_values(svg, "<title>", "</title>"), expected);
    // Each object's title is the first child of the group that holds its drawing.
    EXPECT_EQ(svg_values(svg, "<g><title>", "</title>").size(), expected.size() - 1);
}

// On an overview of a wide area the marker beacons are dots beside the airport's ring,
// which they do not cover; on the detail panel they have their full size.
TEST(DumpMap, MarkersKeepOffTheAirportOnTheOverview) {
    const RunResult run =
        compile_script(read_file(std::string(VESKAR_SOURCE_DIR) + "/examples/kbuf.vsk"));
    ASSERT_EQ(run.status, 0);
    const std::string svg = svg_map(read_bgl(run.output));
    const std::size_t detail = svg.find("<clipPath id=\"detail\">");
    ASSERT_NE(detail, std::string::npos);
    const std::string overview = svg.substr(0, detail);
    const std::string detailed = svg.substr(detail, svg.find("class=\"frame\"", detail) - detail);
    const std::vector<std::string> rings = svg_values(overview, "<circle class=\"airport\"", "/>");
    ASSERT_EQ(rings.size(), 1u);
    const double ring = std::stod(svg_values(rings[0], " r=\"", "\"").at(0));
    ASSERT_EQ(marker_radii(overview).size(), 5u);
    ASSERT_EQ(marker_radii(detailed).size(), 5u);
    for (double rx : marker_radii(overview))
        EXPECT_LE(2 * rx, ring);
    for (double rx : marker_radii(detailed))
        EXPECT_GT(rx, ring);
}

// The x and y of the centre dot of each VOR drawn, in file order.
std::vector<std::pair<double, double>> vor_dots(const std::string& svg) {
    std::vector<std::pair<double, double>> dots;
    for (const std::string& dot : svg_values(svg, "<circle class=\"vor-dot\"", "/>"))
        dots.emplace_back(std::stod(svg_values(dot, " cx=\"", "\"").at(0)),
                          std::stod(svg_values(dot, " cy=\"", "\"").at(0)));
    return dots;
}

// A scenery across the 180th meridian is drawn as the small region it is: two stations
// 20 minutes apart either side of 180 lie close together, west one on the left, inside
// the SCENERY bounds drawn as the box from 179E east to 179W. The title is the area's.
TEST(DumpMap, SceneryAcrossTheDateLineIsOneRegion) {
    const std::string svg =
        svg_map(read_bgl(compiled("SCENERY 1 -16 -18 -179 179\n"
                                  "LOC_AREA FIJI\n"
                                  "VOR 40 -17 179:50 10 12 113.90 5 WST WEST\n"
                                  "VOR 40 -17 -179:50 10 12 114.00 5 EST EAST\n")),
                map_of("fiji.bgl"));
    EXPECT_EQ(svg_values(svg, "<title>", "</title>").at(0), "FIJI");
    // The overview panel: not the detail's, nor the legend's symbols.
    const std::string overview = svg.substr(0, svg.find("class=\"frame\""));
    const auto dots = vor_dots(overview);
    ASSERT_EQ(dots.size(), 2u);
    const double apart = dots[1].first - dots[0].first; // 20' at 17S: 35.5 km
    EXPECT_GT(apart, 0.0);
    EXPECT_LT(apart, 0.3 * default_map_width);
    EXPECT_NEAR(dots[0].second, dots[1].second, 0.5);
    const std::vector<std::string> bounds = svg_values(overview, "<rect class=\"bounds\"", "/>");
    ASSERT_EQ(bounds.size(), 1u);
    const double x = std::stod(svg_values(bounds[0], " x=\"", "\"").at(0));
    const double width = std::stod(svg_values(bounds[0], " width=\"", "\"").at(0));
    // 2 degrees of longitude are 6 times the stations' distance
    EXPECT_NEAR(width, 6 * apart, 0.02 * width);
    for (const auto& dot : dots) {
        EXPECT_GT(dot.first, x);
        EXPECT_LT(dot.first, x + width);
    }
}

// Objects outside the SCENERY bounds are drawn in the warning colour and counted; those
// inside are drawn as ever, and so is one put on an edge, which its record's rounding
// leaves a little outside.
TEST(DumpMap, ObjectsOutsideTheBoundsAreMarkedAndCounted) {
    const std::string svg =
        svg_map(read_bgl(compiled("SCENERY 1 48 47 9 8\n"
                                  "VOR 40 47:30 8:30 400 2 113.90 5 ABC INSIDE\n"
                                  "NDB 25 48 8:40 400 344.5 ED EDGE\n"
                                  "NDB 25 48:10 8:35 400 344.5 XY NORTH\n"
                                  "LOC_AIRPORT 47:30 9:05 432.5 93.5 1850 1030 273 1090 93 "
                                  "EAST_FIELD\n")));
    EXPECT_EQ(svg_values(svg, "<g class=\"outside\"><title>", "</title>"),
              (std::vector<std::string>{"NDB NORTH (XY) 344.5 kHz", "airport EAST FIELD"}));
    EXPECT_EQ(svg_values(svg, "<g><title>", "</title>"),
              (std::vector<std::string>{"VOR INSIDE (ABC) 113.90 MHz", "NDB EDGE (ED) 344.5 kHz"}));
    EXPECT_NE(svg.find(">2 outside the SCENERY bounds</text>"), std::string::npos);
    const std::string inside = svg_map(read_bgl(compiled("SCENERY 1 48 47 9 8\n"
                                                         "VOR 40 47:30 8:30 400 2 113.90 5 ABC "
                                                         "INSIDE\n")));
    EXPECT_EQ(inside.find("outside the SCENERY"), std::string::npos);
}

// The lettering of every label drawn, a box that each line's glyphs lie in.
struct LabelLine {
    std::string text;
    double x0, y0, x1, y1;
};

std::vector<LabelLine> label_lines(const std::string& svg) {
    std::vector<LabelLine> lines;
    for (const std::string& group : svg_values(svg, "\" font-size=\"", "</g>")) {
        const double size = std::stod(group);
        for (const std::string& line : svg_values(group, "<text class=\"halo\" ", "</text>")) {
            const double x = std::stod(svg_values(line, "x=\"", "\"").at(0));
            const double y = std::stod(svg_values(line, "y=\"", "\"").at(0));
            const std::string text = line.substr(line.find('>') + 1);
            lines.push_back(
                {text, x, y - 0.7 * size, x + 0.5 * size * static_cast<double>(text.size()), y});
        }
    }
    return lines;
}

// On a crowded map no two labels overlap: those that find no room are left out, the
// stations' before the airports', and every object keeps its title.
TEST(DumpMap, LabelsOfACrowdedMapDoNotOverlap) {
    std::string script;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 6; ++column) {
            const std::string n = std::to_string(row * 6 + column);
            const std::string lat = "47:30:" + std::to_string(row * 3);
            const std::string lon = "8:30:" + std::to_string(column * 3);
            script +=
                (row + column) % 2 == 0
                    ? "LOC_AIRPORT " + lat + " " + lon +
                          " 432.5 93.5 1850 1030 273 1090 93 FIELD_NUMBER_" + n + "\n"
                    : "NDB 25 " + lat + " " + lon + " 400 344.5 N" + n + " BEACON_" + n + "\n";
        }
    const std::string svg = svg_map(read_bgl(compiled(script)));
    const std::vector<LabelLine> lines = label_lines(svg);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const LabelLine& a = lines[i];
            const LabelLine& b = lines[j];
            EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                << a.text << " over " << b.text;
        }
    std::size_t airports = 0, beacons = 0;
    for (const LabelLine& l : lines) {
        airports += l.text.starts_with("FIELD NUMBER") ? 1 : 0;
        beacons += l.text.starts_with("BEACON") ? 1 : 0;
    }
    EXPECT_LT(airports + beacons, 36u); // crowded enough that some are left out
    EXPECT_GT(airports, beacons);
    EXPECT_EQ(svg_values(svg, "<g><title>", "</title>").size(), 36u);
}

// --airport finds the airport by its name in any case, or by a part of it, and maps the
// square around it; across the 180th meridian the square's west edge is east of its east.
TEST(DumpMap, AirportBoxIsTheSquareAroundIt) {
    const BglImage image = read_bgl(compiled(named_values));
    for (const char* name : {"lake_field", "Lake Field", "AKE F"}) {
        MapOptions options;
        ASSERT_TRUE(set_airport_box(image, name, options)) << name;
        EXPECT_TRUE(options.has_box);
        EXPECT_NEAR((options.south + options.north) / 2, 47.5, 1e-6) << name;
        EXPECT_NEAR((options.west + options.east) / 2, 8.5, 1e-6) << name;
        EXPECT_NEAR(options.north - options.south, 0.36, 0.01) << name; // 40 km
    }
    MapOptions none;
    EXPECT_FALSE(set_airport_box(image, "NOWHERE", none));
    EXPECT_FALSE(set_airport_box(image, "", none));
    EXPECT_FALSE(none.has_box);
    MapOptions across;
    ASSERT_TRUE(set_airport_box(
        read_bgl(compiled("LOC_AIRPORT -17 179:59 10 0 1850 1030 273 1090 93 EDGE\n")), "EDGE",
        across));
    EXPECT_GT(across.west, 179.5);
    EXPECT_LT(across.east, -179.5);
}

} // namespace
