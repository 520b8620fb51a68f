// The parts of a map's frame that its symbols and labels take, kept so that whether a
// new label would overlap any of them is found out by looking at the few boxes near
// it, not at every box taken.
#pragma once

#include <cstdint>
#include <vector>

struct Box {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

// Whether the boxes share more than an edge.
inline bool overlaps(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The frame cut into square cells. A cell that one box covers whole is marked full;
// every other cell lists the boxes that overlap it in part. A box that lies in full
// cells only, or inside a box already listed, changes no answer and is not kept, so
// that a crowded map keeps about as many boxes as its frame has room for. A frame whose
// edges are no numbers has no cells: every box is kept and looked at.
//
// The boxes taken and asked about have area, x0 < x1 and y0 < y1, as every symbol's and
// label's does; one without area is found to overlap none.
struct TakenAreas {
    double cell = 8.0; // pixels, a power of two: the cells' edges are exact
    std::int64_t first_column = 0;
    std::int64_t first_row = 0;
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    std::vector<std::uint8_t> full;                 // by cell, row by row
    std::vector<std::vector<std::uint32_t>> partly; // by cell: indexes into boxes
    std::vector<Box> boxes;
};

TakenAreas taken_areas_of(const Box& frame);

void take(TakenAreas& areas, const Box& box);

// Whether the box, which lies within the frame, overlaps one taken.
bool overlaps_taken(const TakenAreas& areas, const Box& box);
