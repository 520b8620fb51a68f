// The views of a BGL file: a listing for people, one JSON document for other tools, a
// script that VESKAR compiles back into the same file, a map, and the scenery as
// GeoJSON to lay over other maps, alone or in a page of its own.
#pragma once

#include "dump/bgl_model.h"

#include <cstdio>
#include <string>

// Where a view is written. Its text is gathered here in pieces and handed to the
// stream each time it passes a block, so that the view of a large file is never held
// whole; without a stream it is all kept in text.
struct ViewOut {
    std::FILE* stream = nullptr;
    std::string text;
    bool failed = false; // a write to the stream failed; the text behind it is dropped
    int error = 0;       // errno of the first write that failed, when it set one
};

// Hands the text to the stream once it holds a block or more: called between pieces.
void pass_on(ViewOut& out);

// Hands the rest to the stream and flushes it; false when a write has failed (error then
// tells why).
bool finish(ViewOut& out);

void write_listing(const BglImage& image, ViewOut& out);
void write_json(const BglImage& image, ViewOut& out);

// The script; records that no script line can give are written as near as can be,
// each with a comment, and counted in unreproducible.
void write_script(const BglImage& image, ViewOut& out, int* unreproducible);

// How the map is drawn: the name its title falls back on when no LOC_AREA names the
// scenery, the picture's width in pixels, and the part of the scenery it shows.
constexpr double default_map_width = 1200.0;
constexpr double least_map_width = 1000.0; // room for the legend and the scale bars
constexpr double largest_map_width = 20000.0;

struct MapOptions {
    std::string file_name;
    double width = default_map_width;
    bool has_box = false; // only what lies in the box, drawn at its own scale
    double south = 0.0;   // degrees, west and east as given (west > east across 180)
    double west = 0.0;
    double north = 0.0;
    double east = 0.0;
};

// Sets the options' box to the square about 40 km across around the airport of that
// name (in any case, '_' for a blank; else the first whose name holds it); false when
// the image has no such airport.
bool set_airport_box(const BglImage& image, const std::string& name, MapOptions& options);

// The map, an SVG document.
void write_svg_map(const BglImage& image, ViewOut& out, const MapOptions& options = {});

// The scenery as a GeoJSON FeatureCollection: the SCENERY bounds, every record, and
// each ILS's approach, one Feature a line.
void write_geojson(const BglImage& image, ViewOut& out);

// One self-contained HTML page that draws the GeoJSON with pan and zoom, and shows an
// object's values when it is pointed at or clicked.
// The kind of the feature of an ILS's approach: "ILS approach".
std::string ils_approach_kind();

// A page titled by the first LOC_AREA name, else by the file's base name.
void write_html_page(const BglImage& image, ViewOut& out, const std::string& file_name = "");

// Each view whole, as text.
std::string listing_text(const BglImage& image);
std::string json_text(const BglImage& image);
std::string script_text(const BglImage& image, int* unreproducible);
std::string svg_map(const BglImage& image, const MapOptions& options = {});
std::string geojson_text(const BglImage& image);
std::string html_page_text(const BglImage& image, const std::string& file_name = "");
