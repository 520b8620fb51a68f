// The map's taken areas answer as a look at every box taken would, whatever the boxes:
// on the cells' edges, covering whole cells, inside one another, reaching out of the
// frame, without area or no numbers at all.
#include "dump/taken_areas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

bool overlaps_any(const std::vector<Box>& boxes, const Box& box) {
    for (const Box& taken : boxes)
        if (overlaps(taken, box)) return true;
    return false;
}

std::string text_of(const Box& b) {
    return std::to_string(b.x0) + " " + std::to_string(b.y0) + " " + std::to_string(b.x1) + " " +
           std::to_string(b.y1);
}

// A coordinate near the frame, often on a cell's edge or a little off it either way.
double coordinate(std::mt19937& random, double from, double to) {
    std::uniform_real_distribution<double> anywhere(from - 40, to + 40);
    const double at = anywhere(random);
    const double edge = std::round(at / 8) * 8;
    switch (random() % 6) {
    case 0:
        return edge;
    case 1:
        return std::nextafter(edge, 1e9);
    case 2:
        return std::nextafter(edge, -1e9);
    case 3:
        return edge + (random() % 2 ? 0.05 : -0.05);
    case 4:
        return std::round(at * 10) / 10; // as the map's numbers often are
    default:
        return at;
    }
}

Box random_box(std::mt19937& random, const Box& frame, double largest) {
    const double x = coordinate(random, frame.x0, frame.x1);
    const double y = coordinate(random, frame.y0, frame.y1);
    static const double sizes[] = {0.1, 4, 8, 16, 20, 26, 64, 300};
    const auto size = [&] {
        const double s = sizes[random() % 8] * (random() % 3 == 0 ? 1.0 : 0.37 + random() % 5);
        return std::min(s, largest);
    };
    const double w = size();
    return {x, y, x + w, y + size()};
}

// Few boxes or many, and many questions about small boxes among them.
TEST(TakenAreas, AnswersAsEveryBoxWould) {
    const Box frames[] = {
        {16, 70, 1184, 450}, {16, 94, 1184, 854}, {16, 1004.37, 1184, 2104.37}, {3.5, 2.25, 60, 9}};
    std::mt19937 random(11);
    for (const Box& frame : frames)
        for (int boxes : {3, 20, 100, 400})
            for (int round = 0; round < 10; ++round) {
                TakenAreas areas = taken_areas_of(frame);
                std::vector<Box> taken;
                for (int i = 0; i < boxes; ++i) {
                    taken.push_back(random_box(random, frame, 1e9));
                    take(areas, taken.back());
                }
                for (int asked = 0; asked < 400;) {
                    const Box box = random_box(random, frame, 30);
                    // Only boxes within the frame are asked about.
                    if (box.x0 < frame.x0 || box.x1 > frame.x1 || box.y0 < frame.y0 ||
                        box.y1 > frame.y1)
                        continue;
                    ++asked;
                    ASSERT_EQ(overlaps_taken(areas, box), overlaps_any(taken, box))
                        << text_of(frame) << " / " << text_of(box) << " among " << boxes;
                }
            }
}

// A crowded map keeps about as many boxes as its frame has room for, not one for each
// symbol and label put on it, and still answers the same.
TEST(TakenAreas, ACrowdedFrameKeepsFewBoxes) {
    const Box frame{16, 70, 1184, 1470};
    TakenAreas areas = taken_areas_of(frame);
    std::vector<Box> taken;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> x(frame.x0, frame.x1), y(frame.y0, frame.y1);
    const auto take_symbols = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const double cx = x(random), cy = y(random);
            const Box box{cx - 10, cy - 10, cx + 10, cy + 10};
            take(areas, box);
            taken.push_back(box);
        }
        // The same box many times over, and one inside it.
        for (int i = 0; i < 1000; ++i) {
            take(areas, {500, 500, 503.5, 503.5});
            take(areas, {501, 501, 502, 502});
        }
    };
    take_symbols(200000);
    const std::size_t kept = areas.boxes.size();
    take_symbols(200000);
    EXPECT_LT(kept, taken.size() / 4);
    EXPECT_LT(areas.boxes.size() - kept, 100u);
    for (int i = 0; i < 500; ++i) {
        const double cx = x(random), cy = y(random);
        const Box box{cx, cy, std::min(cx + 3, frame.x1), std::min(cy + 3, frame.y1)};
        ASSERT_EQ(overlaps_taken(areas, box), overlaps_any(taken, box)) << text_of(box);
    }
}

TEST(TakenAreas, BoxesThatAreNoNumbersOverlapNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TakenAreas areas = taken_areas_of({16, 70, 1184, 450});
    take(areas, {nan, 100, 200, 200});
    take(areas, {-inf, -inf, 20, 80});
    EXPECT_FALSE(overlaps_taken(areas, {100, 100, 150, 150}));
    EXPECT_TRUE(overlaps_taken(areas, {16, 70, 17, 71}));
    // A frame that is no number has no cells, and still answers.
    TakenAreas no_cells = taken_areas_of({nan, 0, 10, 10});
    take(no_cells, {1, 1, 2, 2});
    EXPECT_TRUE(overlaps_taken(no_cells, {1.5, 1.5, 3, 3}));
    EXPECT_FALSE(overlaps_taken(no_cells, {2, 2, 3, 3}));
}

} // namespace
