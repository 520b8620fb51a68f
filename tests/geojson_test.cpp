// veskar-dump --geojson read back by GDAL, the reader that QGIS and most web map tools
// use, and its shapes checked where they cross the 180th meridian.
#include "dump/dump_output.h"
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

// An airport whose runway, ILS approach and SCENERY bounds all cross the 180th
// meridian, with an NDB of no frequency beside it.
const char* const date_line_script =
    "SCENERY 1 -16:00 -18:00 -179:00 178:00\n"
    "LOC_AREA FIJI\n"
    "LOC_AIRPORT -17:45 179:59:50 20 90 1850 0 0 0 0 DATELINE_FIELD\n"
    "RUNWAY 100 -17:45 179:59:50 20 90 8000 150 FF 9 0 0 000 000 0 0 0 0\n"
    "ILS 17 -17:45 -179:58 20 12 109.10 192 IDL DATELINE_09 90 3.0\n"
    "NDB 14 -17:40 179:30 20 0.0 DL NONE\n";

bool have(const char* program) {
    return std::system(("command -v " + std::string(program) + " > /dev/null 2>&1").c_str()) == 0;
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

// The GeoJSON of the compiled script, written with -o into the folder; its path.
std::string geojson_of_script(const std::string& folder, const std::string& name,
                              const std::string& script_path) {
    const std::string bgl = folder + "/" + name + ".bgl";
    EXPECT_EQ(run_veskar_args(quoted(script_path) + " " + quoted(bgl), bgl).status, 0) << name;
    const std::string geojson = folder + "/" + name + ".geojson";
    const std::string command = std::string("'") + VESKAR_DUMP_EXECUTABLE + "' --geojson -o " +
                                quoted(geojson) + " " + quoted(bgl) + " < /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
    return geojson;
}

// ogrinfo's summary of each feature, counted by geometry type ("POINT", "LINESTRING",
// ...; "none" for a feature without one), and its count of features in "features".
std::map<std::string, int> gdal_geometry_counts(const std::string& folder,
                                                const std::string& geojson) {
    const std::string report = folder + "/ogrinfo.txt";
    const std::string command = "ogrinfo -ro -al -geom=SUMMARY " + quoted(geojson) + " > " +
                                quoted(report) + " 2>&1 < /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << read_file(report);
    const std::string text = read_file(report);
    std::map<std::string, int> counts;
    int features = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("OGRFeature(", 0) == 0) ++features;
        if (line.rfind("Feature Count: ", 0) == 0)
            counts["features"] = std::atoi(line.c_str() + 15);
        const std::size_t colon = line.find(" :");
        if (line.rfind("  ", 0) == 0 && line[2] != ' ' && colon != std::string::npos &&
            line.find('=') == std::string::npos)
            ++counts[line.substr(2, colon - 2)];
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
        EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
    }
    int with_geometry = 0;
    for (const auto& [type, count] : counts)
        if (type != "features") with_geometry += count;
    counts["none"] = features - with_geometry;
    EXPECT_EQ(features, counts["features"]) << text;
    return counts;
}

// GDAL reads every feature of both examples and of the date-line fixture: each record
// one (an area none with no geometry), each ILS's approach one more, and the SCENERY
// bounds, split in two across the 180th meridian.
TEST(GeoJson, GdalReadsEveryFeature) {
    if (!have("ogrinfo")) GTEST_SKIP() << "no ogrinfo (Debian's gdal-bin) to read GeoJSON with";
    const std::string folder = scratch_folder();
    write_file(folder + "/fiji.vsk", date_line_script);
    const std::string examples = std::string(VESKAR_SOURCE_DIR) + "/examples/";
    using Counts = std::map<std::string, int>;
    const struct {
        const char* name;
        std::string script;
        Counts counts;
    } cases[] = {
        // 2 runways, 4 ILS with their approaches, a VOR, an NDB, an airport, its ATIS.
        {"egll",
         examples + "egll.vsk",
         {{"features", 16}, {"POLYGON", 1}, {"LINESTRING", 6}, {"POINT", 8}, {"none", 1}}},
        // 2 runways, 3 ILS with their approaches, a VOR, 2 NDB, 5 markers, an airport,
        // its ATIS.
        {"kbuf",
         examples + "kbuf.vsk",
         {{"features", 20}, {"POLYGON", 1}, {"LINESTRING", 5}, {"POINT", 13}, {"none", 1}}},
        {"fiji",
         folder + "/fiji.vsk",
         {{"features", 7}, {"MULTIPOLYGON", 1}, {"MULTILINESTRING", 2}, {"POINT", 3}, {"none", 1}}},
    };
    for (const auto& c : cases) {
        const std::string geojson = geojson_of_script(folder, c.name, c.script);
        EXPECT_EQ(gdal_geometry_counts(folder, geojson), c.counts) << c.name;
    }
}

// The date-line fixture's shapes, read with Python's json module: every longitude in
// -180..180 with at most 7 decimals, the lines split where they meet the meridian, at
// the same latitude both sides, the runway as long as its record says and the approach
// 10 NM, the bounds as two boxes, and the values in their units with none as null.
TEST(GeoJson, DateLineShapesAreSplitAndTrue) {
    if (!have("python3")) GTEST_SKIP() << "no python3 to read the GeoJSON with";
    const std::string folder = scratch_folder();
    write_file(folder + "/fiji.vsk", date_line_script);
    const std::string geojson = geojson_of_script(folder, "fiji", folder + "/fiji.vsk");
    write_file(folder + "/check.py", R"PY(import json, math, re, sys
text = open(sys.argv[1]).read()
for number in re.findall(r"-?\d+\.(\d+)", text):
    assert len(number) <= 7, number
doc = json.loads(text)
assert doc["type"] == "FeatureCollection"
kinds = {f["properties"]["kind"]: f for f in doc["features"]}
assert len(kinds) == len(doc["features"]) == 7, sorted(kinds)

def positions(c):
    return [c] if not isinstance(c[0], list) else [p for part in c for p in positions(part)]

for f in doc["features"]:
    assert f["type"] == "Feature"
    if f["geometry"] is not None:
        for lon, lat in positions(f["geometry"]["coordinates"]):
            assert -180 <= lon <= 180 and -90 <= lat <= 90, (f, lon, lat)

def metres(a, b):  # on the sphere of the mean radius
    p1, p2 = math.radians(a[1]), math.radians(b[1])
    dl = math.radians(b[0] - a[0])
    h = math.sin((p2 - p1) / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 2 * 6371008.8 * math.asin(math.sqrt(h))

def split_line(feature, west_first):
    g = feature["geometry"]
    assert g["type"] == "MultiLineString", g
    (a, b), (c, d) = g["coordinates"]
    assert (b[0], c[0]) == ((180, -180) if west_first else (-180, 180)), g
    assert b[1] == c[1], g
    return metres(a, b) + metres(c, d)

runway = kinds["RUNWAY"]
assert abs(split_line(runway, True) - 8000 * 0.3048) < 0.5, runway
p = runway["properties"]
assert (p["ident"], p["length_ft"], p["elevation_m"], p["heading"]) == ("09/27", 8000, 20, 90), p
approach = kinds["ILS approach"]
assert abs(split_line(approach, False) - 18520) < 0.5, approach
assert approach["properties"]["ident"] == "IDL" and approach["properties"]["course"] == 90
ils = kinds["ILS"]["properties"]
assert (ils["frequency_mhz"], ils["range_m"], ils["glide_slope"]) == (109.1, 34816, 3), ils
bounds = kinds["SCENERY"]["geometry"]
assert bounds["type"] == "MultiPolygon", bounds
east, west = [[p[0] for p in box[0]] for box in bounds["coordinates"]]
assert (min(east), max(east), min(west), max(west)) == (178, 180, -180, -179), bounds
assert kinds["LOC_AREA"]["geometry"] is None
airport = kinds["LOC_AIRPORT"]["properties"]
assert (airport["com_mhz"], airport["nav_1_mhz"], airport["name"]) == (118.5, None, "DATELINE FIELD")
assert kinds["NDB"]["properties"]["frequency_khz"] is None
)PY");
    const std::string check = "python3 " + quoted(folder + "/check.py") + " " + quoted(geojson);
    EXPECT_EQ(std::system(check.c_str()), 0);
}

// The page runs, in a stand-in for the browser's document and canvas (node), for an
// example and for the date-line fixture: its title is the area's, the airport's label
// shows at first and the radio aids' once the zoom at the airport makes room, across
// the 180th meridian as well, and a click on the airport shows its values.
TEST(HtmlPage, RunsLabelsZoomsAndShowsTheObjectClicked) {
    if (!have("node")) GTEST_SKIP() << "no node to run the page's script with";
    const std::string folder = scratch_folder();
    write_file(folder + "/fiji.vsk", date_line_script);
    // Without its area the page is titled by the file's name.
    std::string no_area = date_line_script;
    const std::size_t area_line = no_area.find("LOC_AREA");
    ASSERT_NE(area_line, std::string::npos);
    no_area.erase(area_line, no_area.find('\n', area_line) + 1 - area_line);
    write_file(folder + "/unnamed.vsk", no_area);
    const std::string examples = std::string(VESKAR_SOURCE_DIR) + "/examples/";
    const struct {
        const char* name;
        std::string script;
        const char* expected;
    } cases[] = {
        {"kbuf", examples + "kbuf.vsk",
         R"({"title": "NEW YORK - scenery map", "labels": ["BUFFALO NIAGARA INTERNATIONAL"],
             "zoomed": ["BUF 116.40", "IBUF 111.30"],
             "shown": ["LOC_AIRPORT", "com_mhz", "120.5"]})"},
        {"fiji", folder + "/fiji.vsk",
         R"({"title": "FIJI - scenery map", "labels": ["DATELINE FIELD"], "zoomed": ["IDL 109.10"],
             "shown": ["DATELINE FIELD", "nav_1_mhz", "none"]})"},
        {"unnamed", folder + "/unnamed.vsk",
         R"({"title": "unnamed.bgl - scenery map", "labels": ["DATELINE FIELD"],
             "zoomed": ["IDL 109.10"], "shown": ["DATELINE FIELD", "nav_1_mhz", "none"]})"},
    };
    for (const auto& c : cases) {
        const std::string bgl = folder + "/" + c.name + ".bgl";
        ASSERT_EQ(run_veskar_args(quoted(c.script) + " " + quoted(bgl), bgl).status, 0);
        const std::string page = folder + "/" + c.name + ".html";
        const std::string command =
            std::string("'") + VESKAR_DUMP_EXECUTABLE + "' --html -o " + quoted(page) + " " +
            quoted(bgl) + " < /dev/null && node " +
            quoted(std::string(VESKAR_SOURCE_DIR) + "/tests/html_page_check.js") + " " +
            quoted(page) + " '" + c.expected + "' > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << c.name;
    }
}

// A name that holds "</script>" stays inside the page's GeoJSON: each "<" of the file's
// texts is its JSON escape there, and the rest is the GeoJSON view's text.
TEST(HtmlPage, FileTextsCannotEndItsScript) {
    const RunResult run = compile_script("NDB 25 47:30 8:30 400 344.5 X< A</script>B\n");
    ASSERT_EQ(run.status, 0);
    const BglImage image = read_bgl(run.output);
    std::string geojson = geojson_text(image);
    ASSERT_NE(geojson.find("A</script>B"), std::string::npos) << geojson;
    for (std::size_t at = geojson.find('<'); at != std::string::npos; at = geojson.find('<', at))
        geojson.replace(at, 1, "\\u003c");
    const std::string page = html_page_text(image);
    EXPECT_NE(page.find(geojson), std::string::npos) << page;
    std::size_t closers = 0;
    for (std::size_t at = page.find("</script>"); at != std::string::npos;
         at = page.find("</script>", at + 1))
        ++closers;
    EXPECT_EQ(closers, 2u) << page;
}

} // namespace
