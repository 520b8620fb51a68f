// The three views of a BGL file: a listing for people, one JSON document for other
// tools, and a script that VESKAR compiles back into the same file.
#pragma once

#include "dump/bgl_model.h"

#include <string>

std::string listing_text(const BglImage& image);
std::string json_text(const BglImage& image);

// The script; records that no script line can give are written as near as can be,
// each with a comment, and counted in unreproducible.
std::string script_text(const BglImage& image, int* unreproducible);

// The map, an SVG document.
std::string svg_map(const BglImage& image);
