// The GeoJSON document, for the views that carry it.
#pragma once

#include "dump/dump_output.h"

// The document as --geojson writes it; inside_html keeps every "<" of the file's texts
// out of it (as its JSON escape), so that it can stand in an HTML page's script element.
void write_geojson_document(const BglImage& image, ViewOut& out, bool inside_html);
