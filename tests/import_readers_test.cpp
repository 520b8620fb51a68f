// The two readers: every row code they take, the head and the end of the files, bad
// lines reported with file and line and skipped (as short excerpts, escaped), lines
// too long for any data line, the airports and navaids a reader keeps, and gzip files
// whole and cut short.
#include "import_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// This builds a path and creates nothing. Most callers write the file there themselves with
// put_file or put_gzip, while the test of a file that can't be opened relies on nothing having
// been written under the name it asks for.
std::string scratch(const std::string& name) {
    return test_folder() + "/" + name;
}

// The fixture has to hold at least one row of each code the reader takes and no line it would
// complain of, as the test wants an empty list of problems. One row, a VOR, is then compared field
// by field.
TEST(NavReader, ReadsEveryRowCodeOfTheFixture) {
    const NavReader reader = nav_of(fixture_text("nav.dat"));
    EXPECT_TRUE(reader.problems.messages.empty());
    EXPECT_EQ(reader.head.stage, FileStage::ended);
    // The first 34 characters end with the blank behind the comma, so the rest of the fixture's
    // version line may change without touching this test.
    EXPECT_EQ(reader.data.version_line.substr(0, 34), "810 Version - data cycle 2099.01, ");
    // A set, because the fixture may hold several rows of one code and their order doesn't matter
    // here.
    std::set<int> codes;
    for (const NavRecord& record : reader.data.records)
        codes.insert(record.code);
    EXPECT_EQ(codes, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 12, 13}));
    const NavRecord& vor = reader.data.records[2];
    EXPECT_EQ(vor.code, nav_vor);
    EXPECT_DOUBLE_EQ(vor.latitude, 47.45);
    EXPECT_DOUBLE_EQ(vor.longitude, 8.55);
    EXPECT_DOUBLE_EQ(vor.elevation_ft, 1420);
    // The frequency stays the whole number that stands in the row, 11490 for 114.90 MHz. A row
    // that writes "114.90" is refused in the test of bad lines below.
    EXPECT_EQ(vor.frequency, 11490);
    EXPECT_DOUBLE_EQ(vor.range_nm, 130);
    EXPECT_DOUBLE_EQ(vor.extra, 2.0);
    EXPECT_EQ(vor.ident, "TST");
    // The name is the rest of the row from field 9 on, however many words it has, which is why
    // rows are held to a least number of fields and not to an exact one.
    EXPECT_EQ(vor.name, "VERY LONG NAME OF A TEST STATION VOR-DME");
    // Lines are counted from 1 over the whole file, head included: this is the third record but
    // the sixth line, so three lines before it gave no record.
    EXPECT_EQ(vor.line, 6u);
}

TEST(NavReader, TakesTheFileAsTheDebianCopyHasIt) {
    // No origin line (a blank line instead), CR LF line ends, runs of blanks.
    const NavReader reader = nav_of(
        "\r\n810 Version - x\r\n2  -33.5  -070.25   10   344  25    0.0 AB   A  B NDB\r\n99\r\n");
    EXPECT_TRUE(reader.problems.messages.empty());
    ASSERT_EQ(reader.data.records.size(), 1u);
    // The row has three blanks between "A" and "B". The name is put together again from its words
    // with one blank between them, so the file's spacing is lost.
    EXPECT_EQ(reader.data.records[0].name, "A B NDB");
    // The zero in front of "-070.25" is padding and doesn't change the value.
    EXPECT_DOUBLE_EQ(reader.data.records[0].longitude, -70.25);
    // The carriage return is taken off with the line end. Left on, it would be the last character
    // of this text.
    EXPECT_EQ(reader.data.version_line, "810 Version - x");
}

// The message is the middle of what the reader reports. The tests that use it, one for each
// reader, put the file, the line and "warning: " before it and "; the line is skipped" behind it.
struct BadLine {
    const char* line;
    const char* message;
};

// The last cases show a difference between the two kinds of number. The range of 64 digits is
// still read as a decimal and then found outside its limits, while the row code of 69 digits fits
// no integer and so is "not a number". Both are quoted with their first 60 digits and "...".
TEST(NavReader, ReportsBadLinesWithFileAndLineAndSkipsThem) {
    const BadLine cases[] = {
        {"3  47.45 8.55 1420 11490", "a row of code 3 has 9 fields or more, this one 5"},
        {"3  47.4x 8.55 1420 11490 130 2.0 TST NAME",
         "field 2 (latitude) \"47.4x\" is not a number"},
        {"3  47.45 8.55 1420 114.90 130 2.0 TST NAME",
         "field 5 (frequency) \"114.90\" is not a whole number"},
        {"3  95.0 8.55 1420 11490 130 2.0 TST NAME", "latitude 95.0 is beyond 90 degrees"},
        {"3  45.0 -180.5 1420 11490 130 2.0 TST NAME", "longitude -180.5 is beyond 180 degrees"},
        {"3  45.0 8 1420 11490 130 - TST NAME", "field 7 (extra) \"-\" is not a number"},
        {"3  45.0 8 1e3 11490 130 2 TST NAME", "field 4 (elevation) \"1e3\" is not a number"},
        {"3  45.0 8 150000 11490 130 2 TST NAME",
         "field 4 (elevation) 150000 is outside -100000 to 100000"},
        {"3  45.0 8 0 11490 -5 2 TST NAME", "field 6 (range) -5 is outside 0 to 100000"},
        {"6  45.0 8 0 11490 10 300269.690123456789e0 TST NAME",
         "field 7 (extra) \"300269.690123456789e0\" is not a number"},
        {"6  45.0 8 0 11490 10 30000000000 TST NAME",
         "field 7 (extra) 30000000000 is outside -10000000 to 10000000"},
        {"14 47 8 0 0 0 0 X NAME", "unknown row code 14"},
        {"X3 47 8 0 0 0 0 X NAME", "row code \"X3\" is not a number"},
        {"3.0 47 8 0 0 0 0 X NAME", "row code \"3.0\" is not a number"},
        // What the messages quote of the data: escaped, and cut short.
        {"3\x1b[31m 47 8 0 0 0 0 X NAME", "row code \"3\\x1B[31m\" is not a number"},
        {"3  4\a7 8.55 1420 11490 130 2.0 TST NAME",
         "field 2 (latitude) \"4\\x077\" is not a number"},
        {"3  47 8 1e3\\ 11490 130 2 TST NAME", "field 4 (elevation) \"1e3\\\\\" is not a number"},
        {"3  47 8 0 \xc3\xa9 130 2 TST NAME",
         "field 5 (frequency) \"\\xC3\\xA9\" is not a whole number"},
        {"3  47 8 0 11490 1234567890123456789012345678901234567890123456789012345678901234 2 X N",
         "field 6 (range) 123456789012345678901234567890123456789012345678901234567890... is "
         "outside 0 to 100000"},
        {"123456789012345678901234567890123456789012345678901234567890123456789 47 8 0 0 0 0 X N",
         "row code \"123456789012345678901234567890123456789012345678901234567890...\" is not a "
         "number"},
    };
    for (const BadLine& bad : cases) {
        const NavReader reader = nav_of(nav_head + bad.line + "\n2 1 2 0 344 25 0 AB NAME\n99\n");
        ASSERT_EQ(reader.problems.messages.size(), 1u) << bad.line;
        EXPECT_EQ(reader.problems.messages[0],
                  std::string("nav.dat:3: warning: ") + bad.message + "; the line is skipped");
        ASSERT_EQ(reader.data.records.size(), 1u) << bad.line; // the next line is read
        // A skipped line still counts, so the record behind it keeps its true place in the file.
        EXPECT_EQ(reader.data.records[0].line, 4u);
    }
}

// The bound of 60 is on the escaped text, without the "...". 56 letters and "\x01" make 56 + 4 =
// 60 and fit, while 57 letters make 61, so the whole escape is dropped and "..." stands for it. A
// backslash takes two places: behind 59 letters it makes 61 and is dropped too.
TEST(ReadProblems, ExcerptsAreShortAndEscaped) {
    const struct {
        // A std::string carries its own length. The case with a zero byte inside is built with the
        // length 6, since as a plain C string it would end after the "a".
        std::string data;
        std::string excerpt;
    } cases[] = {
        {"KLOTEN NDB", "KLOTEN NDB"},
        {"", ""},
        {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},
        {std::string("a\0b\x7f\xff\\", 6), "a\\x00b\\x7F\\xFF\\\\"},
        {"Z\xDCRICH", "Z\\xDCRICH"},
        {std::string(60, 'x'), std::string(60, 'x')},
        {std::string(61, 'x'), std::string(60, 'x') + "..."},
        {std::string(2 << 20, 'x'), std::string(60, 'x') + "..."},
        // An escape is never cut: what does not fit whole is left out.
        {std::string(57, 'x') + "\x01", std::string(57, 'x') + "..."},
        {std::string(56, 'x') + "\x01", std::string(56, 'x') + "\\x01"},
        {std::string(59, 'x') + "\\", std::string(59, 'x') + "..."},
    };
    // The failure text is the expected excerpt and not the data, which may hold control characters
    // or two million letters.
    for (const auto& c : cases)
        EXPECT_EQ(data_excerpt(c.data), c.excerpt) << c.excerpt;
}

// The row behind the version line is a good one, so the empty list of records shows that the
// reader stopped at the version and didn't merely fail on the row.
TEST(NavReader, RefusesAnotherVersion) {
    const NavReader reader = nav_of("I\n1150 Version - newer\n2 1 2 0 344 25 0 AB NAME\n99\n");
    EXPECT_TRUE(is_refused(reader.head));
    EXPECT_TRUE(reader.data.records.empty());
    ASSERT_EQ(reader.problems.messages.size(), 1u);
    EXPECT_EQ(reader.problems.messages[0],
              "nav.dat:2: error: the version line begins with \"1150\": this reader knows "
              "version 810 only, and reads no further");
    // A line longer than any data line, before the version line: no data file.
    const NavReader long_first =
        nav_of(std::string(5000, 'x') + "\n" + nav_head + "2 1 2 0 344 25 0 AB NAME\n99\n");
    EXPECT_TRUE(is_refused(long_first.head));
    EXPECT_TRUE(long_first.data.records.empty());
    // The same length gives a different result by its place. Before the version line it is an
    // error that ends the reading, although a good head follows here; behind the head it is a
    // warning and one skipped line, as the test of long lines shows.
    EXPECT_EQ(long_first.problems.messages,
              std::vector<std::string>{"nav.dat:1: error: the line has more than 4096 bytes (\"" +
                                       std::string(60, 'x') +
                                       "...\"): it is no data file, and it is read no further"});
}

// A file can end in three states: read whole, refused, or neither. The last is a file that began
// well and lost its end.
TEST(NavReader, AFileWithoutItsEndIsCutShort) {
    const NavReader without_end = nav_of(nav_head + "2 1 2 0 344 25 0 AB NAME\n");
    ASSERT_EQ(without_end.problems.messages.size(), 1u);
    // The message carries the number of the last line there is: two lines of head and one row make
    // 3.
    EXPECT_EQ(without_end.problems.messages[0],
              "nav.dat:3: error: the data ends without its closing line \"99\": the file is "
              "cut short");
    EXPECT_FALSE(is_read_whole(without_end.head));
    EXPECT_FALSE(is_refused(without_end.head));
    // The rows read before the end went missing are kept. It is for the caller to ask
    // is_read_whole before relying on them as complete.
    EXPECT_EQ(without_end.data.records.size(), 1u);
    // The closing "99" counts without a line end behind it.
    EXPECT_TRUE(is_read_whole(nav_of(nav_head + "2 1 2 0 344 25 0 AB NAME\n99").head));
    // With no line at all there is no line number to give, so the message has the file name alone.
    // An empty file is refused, not cut short, because no version line was ever seen.
    const NavReader empty = nav_of("");
    EXPECT_TRUE(is_refused(empty.head));
    EXPECT_EQ(empty.problems.messages,
              std::vector<std::string>{
                  "nav.dat: error: the file holds no version line: it is no data file"});
    // What follows the "99" is not data.
    EXPECT_TRUE(nav_of(nav_head + "99\n2 1 2 0 344 25 0 AB NAME\n").data.records.empty());
}

TEST(AptReader, ReadsAirportsRunwaysAndFrequencies) {
    const AptReader reader = apt_of(fixture_text("apt.dat"));
    EXPECT_TRUE(reader.problems.messages.empty());
    ASSERT_EQ(reader.data.airports.size(), 6u);
    const Airport& airport = reader.data.airports[0];
    EXPECT_EQ(airport.code, apt_land_airport);
    EXPECT_DOUBLE_EQ(airport.elevation_ft, 1400);
    EXPECT_EQ(airport.icao, "XTST");
    EXPECT_EQ(airport.name, "Testville International");
    // This stops the test if the count is off, since the lines below index into the list.
    ASSERT_EQ(airport.runways.size(), 4u);
    const LandRunway& runway = airport.runways[1];
    EXPECT_DOUBLE_EQ(runway.width_m, 60.0);
    EXPECT_EQ(runway.surface, 2);
    EXPECT_EQ(runway.edge_lights, 2);
    // One row describes both ends of a runway: ends[0] is the end named first in the row and
    // ends[1] the opposite one, here 09R and 27L.
    EXPECT_EQ(runway.ends[0].number, "09R");
    EXPECT_DOUBLE_EQ(runway.ends[0].latitude, 47.455);
    EXPECT_DOUBLE_EQ(runway.ends[1].longitude, 8.53);
    EXPECT_EQ(runway.ends[1].number, "27L");
    EXPECT_EQ(runway.ends[1].markings, 5);
    ASSERT_EQ(airport.frequencies.size(), 3u);
    EXPECT_EQ(airport.frequencies[2].code, apt_tower);
    // The unit is 10 kHz, so 11850 is 118.50 MHz.
    EXPECT_EQ(airport.frequencies[2].ten_khz, 11850);
    EXPECT_EQ(airport.frequencies[2].name, "Testville Tower");
    // The heliport and the seaplane base have no land runway.
    EXPECT_EQ(reader.data.airports[3].code, apt_heliport);
    EXPECT_TRUE(reader.data.airports[3].runways.empty());
    EXPECT_EQ(reader.data.airports[4].code, apt_seaplane_base);
    EXPECT_TRUE(reader.data.airports[4].runways.empty());
}

TEST(AptReader, ReportsBadLinesWithFileAndLineAndSkipsThem) {
    // The bad lines need an airport in front of them. Without this header the good row of code 51
    // would be reported as well, and there would be two messages, not one.
    const std::string header = "1 100 0 0 XAAA Field\n";
    const BadLine cases[] = {
        {"100 45.0 1 0 0.25 1 3 0 09 47 8 0 0 3 4 1 1 27 47 8.1 0 0 3 4 1",
         "a row of code 100 has 26 fields or more, this one 25"},
        {"100 45.0 1 0 0.25 1 3 0 09 47 8 0 0 3 4 1 1 27 47 8.1e1 0 0 3 4 1 1",
         "field 20 (longitude) \"8.1e1\" is not a number"},
        {"100 wide 1 0 0.25 1 3 0 09 47 8 0 0 3 4 1 1 27 47 8.1 0 0 3 4 1 1",
         "field 2 (width) \"wide\" is not a number"},
        {"100 -3 1 0 0.25 1 3 0 09 47 8 0 0 3 4 1 1 27 47 8.1 0 0 3 4 1 1",
         "field 2 (width) -3 is outside 0 to 10000"},
        {"54 124.47 Tower", "field 2 (frequency) \"124.47\" is not a whole number"},
        {"54", "a row of code 54 has 2 fields or more, this one 1"},
        {"1 high 0 0 XBBB Field", "field 2 (elevation) \"high\" is not a number"},
        {"1 100 0 0", "a row of code 1 has 5 fields or more, this one 4"},
        {"57 12345 Nothing", "unknown row code 57"},
        {"x1 12345 Nothing", "row code \"x1\" is not a number"},
    };
    for (const BadLine& bad : cases) {
        const AptReader reader = apt_of(apt_head + header + bad.line + "\n51 12280 Unicom\n99\n");
        ASSERT_EQ(reader.problems.messages.size(), 1u) << bad.line;
        EXPECT_EQ(reader.problems.messages[0],
                  std::string("apt.dat:4: warning: ") + bad.message + "; the line is skipped");
        ASSERT_FALSE(reader.data.airports.empty());
        // One frequency is right for every case. A bad row of code 54 adds none, and a bad header
        // starts no new airport, so the Unicom row behind it still goes to XAAA.
        EXPECT_EQ(reader.data.airports[0].frequencies.size(), 1u) << bad.line;
    }
    const AptReader before_header = apt_of(apt_head + "51 12280 Unicom\n99\n");
    EXPECT_EQ(before_header.problems.messages,
              std::vector<std::string>{"apt.dat:3: warning: a row of code 51 before any airport "
                                       "header; the line is skipped"});
}

// The text behind each code is no number on purpose: these rows are known by their code and passed
// over without a look at their fields. A code that isn't known, such as 57 in the test above, is
// reported instead.
TEST(AptReader, PassesOverTheRowsItDoesNotNeed) {
    std::string text = apt_head + "1 100 0 0 XAAA Field\n";
    for (const char* code :
         {"10",   "14",   "15",   "18",   "19",   "20",   "21",   "101",  "102",  "110",
          "111",  "112",  "113",  "114",  "115",  "116",  "120",  "130",  "1000", "1001",
          "1002", "1003", "1004", "1100", "1101", "1200", "1201", "1202", "1204", "1300"})
        text += std::string(code) + " whatever follows\n";
    const AptReader reader = apt_of(text + "99\n");
    EXPECT_TRUE(reader.problems.messages.empty());
    EXPECT_EQ(reader.data.airports.size(), 1u);
}

// Keeps the airports whose code begins with "K".
bool keeps_k(void*, const Airport& airport) {
    // The choice rests on the airport alone; the pointer that comes with it isn't used.
    return airport.icao[0] == 'K';
}

TEST(AptReader, KeepsTheAirportsTheFilterTakesEachWithAllItsRows) {
    const std::string runway =
        "100 30 1 0 0.25 0 0 0 09 47 8.0 0 0 0 0 0 0 27 47 8.01 0 0 0 0 0 0\n";
    // The reader is set up by hand here, because the filter has to be in place before the text is
    // read. The file name is what its messages begin with.
    AptReader reader;
    reader.problems.file_name = "apt.dat";
    reader.keeps = keeps_k;
    // A header that can't be read leaves the rows behind it to the airport before.
    read_apt_text(apt_head + "1 100 0 0 XAAA Field\n" + runway + "1 100 0 0 KBBB Field\n" + runway +
                      "1 high 0 0 XCCC Field\n" + runway + "54 12345 Tower\n" +
                      "1 100 0 0 XDDD Field\n" + runway + "1 100 0 0 KEEE Field\n" + runway +
                      runway + "99\n",
                  reader);
    ASSERT_EQ(reader.data.airports.size(), 2u);
    EXPECT_EQ(reader.data.airports[0].icao, "KBBB");
    // One runway is KBBB's own, the other stood behind the unreadable header of XCCC. The Tower
    // row behind that header comes to KBBB in the same way.
    EXPECT_EQ(reader.data.airports[0].runways.size(), 2u);
    EXPECT_EQ(reader.data.airports[0].frequencies.size(), 1u);
    EXPECT_EQ(reader.data.airports[1].icao, "KEEE");
    EXPECT_EQ(reader.data.airports[1].runways.size(), 2u);
    // The two counts take in what the filter drops. XAAA, KBBB, XDDD and KEEE make 4 airports,
    // XCCC having no readable header, and their runways make 1 + 2 + 1 + 2 = 6.
    EXPECT_EQ(reader.airports, 4u);
    EXPECT_EQ(reader.land_runways, 6u);
    EXPECT_EQ(reader.problems.count, 1u);
}

TEST(AptReader, AnAirportHoldsAThousandRunwaysAndFrequenciesAtMost) {
    std::string text = apt_head + "1 100 0 0 XAAA Field\n";
    // The loop runs to k == most_rows_of_an_airport, so it writes one runway and one frequency
    // more than the airport can hold.
    for (std::size_t k = 0; k <= most_rows_of_an_airport; ++k)
        text += "100 30 1 0 0.25 0 0 0 09 47 8.0 0 0 0 0 0 0 27 47 8.01 0 0 0 0 0 0\n"
                "54 12345 Tower\n";
    const AptReader reader = apt_of(text + "1 100 0 0 XBBB Field\n51 12280 Unicom\n99\n");
    ASSERT_EQ(reader.data.airports.size(), 2u);
    EXPECT_EQ(reader.data.airports[0].runways.size(), most_rows_of_an_airport);
    EXPECT_EQ(reader.data.airports[0].frequencies.size(), most_rows_of_an_airport);
    // The bound is counted for each airport by itself: the next one takes its rows as usual.
    EXPECT_EQ(reader.data.airports[1].frequencies.size(), 1u);
    const std::string last = std::to_string(3 + 2 * most_rows_of_an_airport + 1);
    EXPECT_EQ(reader.problems.messages,
              (std::vector<std::string>{
                  "apt.dat:" + last +
                      ": warning: the airport has 1000 land runways already, "
                      "more than any airport has; the line is skipped",
                  "apt.dat:" + std::to_string(std::stoul(last) + 1) +
                      ": warning: the airport has 1000 frequencies already, more than any "
                      "airport has; the line is skipped"}));
}

TEST(DataFiles, AGzipFileReadsAsThePlainOne) {
    const std::string path = scratch("nav.dat.gz");
    put_gzip(path, fixture_text("nav.dat"));
    NavReader from_gzip;
    const FileEnd end = read_nav_path(path, from_gzip);
    EXPECT_TRUE(end.complete);
    EXPECT_TRUE(from_gzip.problems.messages.empty());
    const NavReader plain = nav_of(fixture_text("nav.dat"));
    // The loop below goes by the plain reader's count and indexes both lists, so the counts must
    // agree before it starts.
    ASSERT_EQ(from_gzip.data.records.size(), plain.data.records.size());
    for (std::size_t k = 0; k < plain.data.records.size(); ++k)
        EXPECT_EQ(from_gzip.data.records[k].name, plain.data.records[k].name);
    // The same function takes a file that isn't compressed; the caller doesn't say which kind it
    // is.
    NavReader from_plain_file;
    EXPECT_TRUE(read_nav_path(fixture_path("nav.dat"), from_plain_file).complete);
    EXPECT_EQ(from_plain_file.data.records.size(), plain.data.records.size());
}

TEST(DataFiles, AGzipFileCutShortIsReportedAtItsLastLine) {
    const std::string whole = scratch("apt-whole.dat.gz");
    // Enough rows that the cut falls among them.
    std::string text = apt_head;
    // The product modulo 10007 gives each row a different number with no plain run from one to the
    // next, so the rows are less alike and compress less.
    for (int k = 0; k < 4000; ++k)
        text += "1 " + std::to_string(k) + " 0 0 X" + std::to_string(k) + " Field number " +
                std::to_string(k * 7919 % 10007) + "\n";
    put_gzip(whole, text + "99\n");
    const std::string bytes = file_text(whole);
    const std::string cut = scratch("apt-cut.dat.gz");
    // Half of the compressed bytes, not of the text: the cut can fall in the middle of a row, and
    // the check values at the end of the gzip data are gone as well.
    put_file(cut, bytes.substr(0, bytes.size() / 2));
    AptReader reader;
    const FileEnd end = read_apt_path(cut, reader);
    EXPECT_FALSE(end.complete);
    EXPECT_FALSE(is_read_whole(reader.head));
    // One message and no more. A row torn by the cut isn't reported as a bad row, and the missing
    // "99" isn't named a second time.
    ASSERT_EQ(reader.problems.messages.size(), 1u);
    EXPECT_EQ(reader.problems.messages[0],
              cut + ":" + std::to_string(reader.head.line) +
                  ": error: the compressed data ends early: the file is cut short");
    // The rows unpacked before the cut are kept. The bounds are wide because how many there are
    // depends on how the data was compressed.
    EXPECT_GT(reader.data.airports.size(), 100u);
    EXPECT_LT(reader.data.airports.size(), 4000u);
}

TEST(DataFiles, AFileThatCannotBeOpenedSaysWhy) {
    const DataFile file = open_data_file(scratch("none.dat.gz").c_str());
    EXPECT_EQ(file.file, nullptr);
    // This is the C library's own text for a file that doesn't exist.
    EXPECT_EQ(file.fault, "No such file or directory");
}

// Lines of many lengths about the bound, and one longer than a whole piece of reading,
// each behind a row that must be read: wherever the pieces of reading fall, each long
// line is one problem, the right one, and the row behind it is read.
struct LongLines {
    std::string text = nav_head;
    std::vector<std::string> messages;
    std::size_t rows = 0;
};

// Eight rounds of seven lengths, each with and without a carriage return, make 112 long lines and
// 112 good rows. The messages are built in the order of the file, so they can be compared as one
// list.
LongLines long_lines() {
    LongLines lines;
    const std::size_t lengths[] = {1, 4095, 4096, 4097, 4098, 9000, 300000};
    std::uint64_t line = 2;
    for (int round = 0; round < 8; ++round) {
        for (const std::size_t length : lengths) {
            for (const bool carriage_return : {false, true}) {
                // The round adds 0 to 7 letters, which shifts all that follows and so moves the
                // places where the pieces of reading cut the text.
                const std::string x(length + static_cast<std::size_t>(round), 'x');
                lines.text += x + (carriage_return ? "\r\n" : "\n");
                lines.text += "2 47 8 0 344 25 0 AB NAME\n";
                ++line;
                // The bound itself is allowed: 4096 letters are read as a row with a bad code,
                // 4097 are too long. The size compared is that of the letters alone, so a line of
                // 4096 letters and a carriage return is still within the bound.
                lines.messages.push_back(
                    "nav.dat:" + std::to_string(line) + ": warning: " +
                    (x.size() > longest_line
                         ? "the line has more than 4096 bytes (\"" + data_excerpt(x) + "\")"
                         : "row code \"" + data_excerpt(x) + "\" is not a number") +
                    "; the line is skipped");
                ++line;
                ++lines.rows;
            }
        }
    }
    lines.text += "99\n";
    return lines;
}

// The last argument says in a failure which way the text was read: from memory, from the plain
// file or from the gzip file.
void expect_long_lines_read(const NavReader& reader, const LongLines& lines, const char* how) {
    EXPECT_TRUE(is_read_whole(reader.head)) << how;
    EXPECT_EQ(reader.data.records.size(), lines.rows) << how;
    EXPECT_EQ(reader.problems.messages, lines.messages) << how;
}

TEST(DataFiles, LinesTooLongAreReportedAndSkippedWhereverTheReadingCutsThem) {
    const LongLines lines = long_lines();
    // The lists are compared whole, so the reader must have kept every message. More long lines
    // here may call for a larger kept_problems.
    ASSERT_LT(lines.messages.size(), kept_problems);
    expect_long_lines_read(nav_of(lines.text), lines, "text");
    const std::string plain = scratch("long.dat");
    put_file(plain, lines.text);
    const std::string gzip = scratch("long.dat.gz");
    put_gzip(gzip, lines.text);
    for (const std::string& path : {plain, gzip}) {
        NavReader reader;
        EXPECT_TRUE(read_nav_path(path, reader).complete) << path;
        // Messages from a file begin with its path, those from memory with "nav.dat". Putting the
        // short name in place of the path lets one expected list serve all three.
        for (std::string& message : reader.problems.messages)
            message.replace(0, path.size(), "nav.dat");
        expect_long_lines_read(reader, lines, path.c_str());
    }
}

TEST(DataFiles, ConcatenatedGzipMembersAreReadOnAndWhatIsNotGzipIsDamage) {
    const std::string text = fixture_text("nav.dat");
    // The cut falls right behind a line end, before the first row of code 4, so each member holds
    // whole lines. The fixture must keep such a row: without it find gives npos, npos + 1 is 0,
    // and the first member would be empty.
    const std::size_t half = text.find("\n4 ") + 1;
    const std::string folder = test_folder();
    put_gzip(folder + "/first.gz", text.substr(0, half));
    put_gzip(folder + "/second.gz", text.substr(half));
    const std::string first = file_text(folder + "/first.gz");
    const std::string second = file_text(folder + "/second.gz");
    const struct {
        // The last 4 bytes of a gzip member hold the length of its text, so without them all the
        // text is there and the file still counts as cut short. The first 2 bytes alone are the
        // mark that opens a member: they count as a member begun, not as foreign bytes, unlike the
        // three zero bytes.
        std::string bytes;
        const char* fault; // nullptr when the file is read whole
    } cases[] = {
        {first + second, nullptr},
        {first + second + std::string(3, '\0'),
         "bytes that are not gzip data follow the end of the compressed data: the file is "
         "damaged"},
        {first + second.substr(0, second.size() - 4), "the compressed data ends early: the file is "
                                                      "cut short"},
        {first + second.substr(0, 2), "the compressed data ends early: the file is cut short"},
    };
    const std::size_t all = nav_of(text).data.records.size();
    for (const auto& c : cases) {
        const std::string path = folder + "/members.dat.gz";
        put_file(path, c.bytes);
        NavReader reader;
        const FileEnd end = read_nav_path(path, reader);
        EXPECT_EQ(end.complete, c.fault == nullptr);
        EXPECT_EQ(end.fault, c.fault == nullptr ? "" : c.fault);
        // The "99" isn't enough. With the zero bytes at the end, both members unpack in full and
        // the closing line is there, yet damage behind it keeps the file from counting as read
        // whole.
        EXPECT_EQ(is_read_whole(reader.head), c.fault == nullptr);
        // The first member is read whole in every case.
        EXPECT_GE(reader.data.records.size(), nav_of(text.substr(0, half)).data.records.size());
        // With a fault the exact number of rows is left open, as it depends on how far the second
        // member could be unpacked.
        if (c.fault == nullptr) {
            EXPECT_EQ(reader.data.records.size(), all);
        }
    }
}

// The value counts for texts that are decimals; in the other cases it is a filler and isn't
// compared.
struct NumberCase {
    const char* text;
    bool decimal;
    double value;
};

// A sign, zeros in front and a bare point at either end are taken, but there must be at least one
// digit and nothing left over. Exponents, hexadecimal and "inf", which strtod would take, are
// refused.
TEST(DataFiles, NumbersAreReadWholeOrNotAtAll) {
    const NumberCase cases[] = {
        {"-000.42708100", true, -0.427081},
        {"+12", true, 12},
        {"7.", true, 7},
        {".5", true, 0.5},
        {"1e5", false, 0},
        {"1.2.3", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"12a", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
    };
    for (const NumberCase& c : cases) {
        // No case expects -1, so a call that returns true without storing a number fails the
        // comparison below.
        double value = -1;
        EXPECT_EQ(read_decimal(c.text, &value), c.decimal) << c.text;
        if (c.decimal) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    long whole = 0;
    EXPECT_TRUE(read_integer("-42", &whole));
    EXPECT_EQ(whole, -42);
    EXPECT_FALSE(read_integer("42.0", &whole));
    // Twenty nines are more than a long of 64 bits can hold. The number is refused, not cut down
    // to the largest one.
    EXPECT_FALSE(read_integer("99999999999999999999", &whole));
}

} // namespace
