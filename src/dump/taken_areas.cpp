/*
 * Remembers which boxes of a frame are taken and tells whether a further box overlaps one, looking
 * only at the grid cells near that box. taken_areas_of lays out the grid, take marks cells in it
 * and overlaps_taken reads them. A cell is either full, when one taken box covers it whole, or
 * keeps a list of indexes into the shared boxes. Without a grid, columns is 0 and both functions
 * fall back on the plain list of boxes.
 */
#include "dump/taken_areas.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells of 8 pixels, or larger where a frame would need more than this many across.
constexpr double smallest_cell = 8.0;
constexpr double most_cells_across = 4096;

struct CellRange {
    std::int64_t column0, column1, row0, row1; // from the frame's first cell, inclusive
};

// The cell that holds the coordinate, from the page's origin, kept within
// first..first + count - 1; a coordinate that is no number gives first.
std::int64_t cell_of(const TakenAreas& areas, double coordinate, std::int64_t first,
                     std::int64_t count) {
    // The result counts from first, so it is 0 to count - 1: with cells of 8, first -2 and count
    // 10, coordinate 20 lies in cell 2 and gives 4.
    const double cell = std::floor(coordinate / areas.cell);
    // The negated test also catches NaN, and both limits are checked before the cast, which is
    // undefined for values outside the integer's range.
    if (!(cell >= static_cast<double>(first))) return 0;
    if (!(cell <= static_cast<double>(first + count - 1))) return count - 1;
    return static_cast<std::int64_t>(cell) - first;
}

// Every cell that the box may overlap, and a few at its edges that it only touches.
CellRange cells_near(const TakenAreas& areas, const Box& box) {
    return {cell_of(areas, box.x0, areas.first_column, areas.columns),
            cell_of(areas, box.x1, areas.first_column, areas.columns),
            cell_of(areas, box.y0, areas.first_row, areas.rows),
            cell_of(areas, box.y1, areas.first_row, areas.rows)};
}

Box cell_box(const TakenAreas& areas, std::int64_t column, std::int64_t row) {
    const double x = static_cast<double>(areas.first_column + column) * areas.cell;
    const double y = static_cast<double>(areas.first_row + row) * areas.cell;
    return {x, y, x + areas.cell, y + areas.cell};
}

std::size_t cell_index(const TakenAreas& areas, std::int64_t column, std::int64_t row) {
    return static_cast<std::size_t>(row * areas.columns + column);
}

bool covers(const Box& outer, const Box& inner) {
    return outer.x0 <= inner.x0 && outer.x1 >= inner.x1 && outer.y0 <= inner.y0 &&
           outer.y1 >= inner.y1;
}

// Counts both end cells: 0 to 612 with cells of 8 gives 76 - 0 + 1 = 77.
double cells_across(double from, double to, double cell) {
    return std::floor(to / cell) - std::floor(from / cell) + 1;
}

// Whether the box tells nothing that the cells do not tell already: each cell that it
// overlaps is full, or the first one that is not lists a box that holds it.
bool adds_nothing(const TakenAreas& areas, const CellRange& near, const Box& box) {
    for (std::int64_t row = near.row0; row <= near.row1; ++row)
        for (std::int64_t column = near.column0; column <= near.column1; ++column) {
            if (!overlaps(box, cell_box(areas, column, row))) continue;
            const std::size_t cell = cell_index(areas, column, row);
            if (areas.full[cell]) continue;
            // One cell is enough to look at, since a listed box that holds this one overlaps this
            // cell too.
            return std::any_of(areas.partly[cell].begin(), areas.partly[cell].end(),
                               [&](std::uint32_t i) { return covers(areas.boxes[i], box); });
        }
    return true;
}

} // namespace

TakenAreas taken_areas_of(const Box& frame) {
    TakenAreas areas;
    if (!std::isfinite(frame.x0) || !std::isfinite(frame.x1) || !std::isfinite(frame.y0) ||
        !std::isfinite(frame.y1) || frame.x1 < frame.x0 || frame.y1 < frame.y0)
        return areas;
    areas.cell = smallest_cell;
    // A frame from 0 to 40000 would need 5001 cells of 8, so the cell doubles to 16 and 2501
    // remain.
    while (cells_across(frame.x0, frame.x1, areas.cell) > most_cells_across ||
           cells_across(frame.y0, frame.y1, areas.cell) > most_cells_across)
        areas.cell *= 2;
    areas.first_column = static_cast<std::int64_t>(std::floor(frame.x0 / areas.cell));
    areas.first_row = static_cast<std::int64_t>(std::floor(frame.y0 / areas.cell));
    areas.columns = static_cast<std::int64_t>(cells_across(frame.x0, frame.x1, areas.cell));
    areas.rows = static_cast<std::int64_t>(cells_across(frame.y0, frame.y1, areas.cell));
    // The index just past the last row is the number of cells; columns and rows must be set by
    // now.
    const std::size_t cells = cell_index(areas, 0, areas.rows);
    areas.full.assign(cells, 0);
    areas.partly.resize(cells);
    return areas;
}

void take(TakenAreas& areas, const Box& box) {
    if (areas.columns == 0) {
        areas.boxes.push_back(box);
        return;
    }
    const CellRange near = cells_near(areas, box);
    if (adds_nothing(areas, near, box)) return;
    // Taken before the push, so it is the new box's own position; boxes must keep their order
    // while cells refer to them.
    const auto index = static_cast<std::uint32_t>(areas.boxes.size());
    areas.boxes.push_back(box);
    for (std::int64_t row = near.row0; row <= near.row1; ++row)
        for (std::int64_t column = near.column0; column <= near.column1; ++column) {
            const Box cell_area = cell_box(areas, column, row);
            const std::size_t cell = cell_index(areas, column, row);
            if (areas.full[cell] || !overlaps(box, cell_area)) continue;
            // With cells of 8, a box from x 4 to 20 and y 0 to 8 fills column 1 and is listed in
            // columns 0 and 2.
            if (covers(box, cell_area)) {
                areas.full[cell] = 1;
                // A full cell needs no list, and the swap frees its memory where clear would keep
                // the capacity.
                std::vector<std::uint32_t>().swap(areas.partly[cell]);
            } else {
                areas.partly[cell].push_back(index);
            }
        }
}

bool overlaps_taken(const TakenAreas& areas, const Box& box) {
    if (areas.columns == 0)
        return std::any_of(areas.boxes.begin(), areas.boxes.end(),
                           [&](const Box& taken) { return overlaps(taken, box); });
    const CellRange near = cells_near(areas, box);
    for (std::int64_t row = near.row0; row <= near.row1; ++row)
        for (std::int64_t column = near.column0; column <= near.column1; ++column) {
            if (!overlaps(box, cell_box(areas, column, row))) continue;
            const std::size_t cell = cell_index(areas, column, row);
            // One taken box covers this whole cell, so whatever overlaps the cell overlaps that
            // box.
            if (areas.full[cell]) return true;
            for (const std::uint32_t i : areas.partly[cell])
                if (overlaps(areas.boxes[i], box)) return true;
        }
    return false;
}
