// One row of the cool bar laid out in the room it has: stored widths, the room lent to a
// band whose control is cut, the rest to the last band, and a row too narrow giving way.
#include <vector>

#include <gtest/gtest.h>

#include "BandLayout.h"

TEST(BandRow, RoomGoesFirstToCutBandsThenToTheLastBand) {
  struct Case {
    const char* name;
    std::vector<TRowBand> row;  // {stored width, least, wants}
    int available;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {"one band takes the row", {{200, 30, 100}}, 800, {800}},
      {"last band takes the rest", {{300, 30, 250}, {200, 30, 150}}, 800, {300, 500}},
      // The category bar of the window's own layout: stored 421, its buttons want 560.
      {"a cut band before the last grows to show its control", {{421, 30, 560}, {209, 30, 215}}, 1198, {560, 638}},
      {"a cut band grows only as far as the row has room", {{421, 30, 560}, {209, 30, 215}}, 700, {491, 209}},
      {"cut bands grow left to right", {{100, 20, 300}, {100, 20, 300}, {100, 20, 50}}, 600, {300, 200, 100}},
      {"a band wider than its control keeps its width", {{400, 30, 120}, {100, 30, 100}}, 800, {400, 400}},
      {"a stored width below the least is raised", {{5, 40, 60}, {100, 30, 100}}, 300, {60, 240}},
      {"a narrow row gives way from the right", {{300, 50, 300}, {300, 60, 300}, {300, 70, 300}}, 600, {300, 230, 70}},
      {"down to each band's least", {{300, 50, 300}, {300, 60, 300}}, 80, {50, 60}},
      {"no room at all", {{300, 50, 300}}, 0, {50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LayoutBandRow(c.row, c.available), c.widths);
  }
  EXPECT_TRUE(LayoutBandRow({}, 500).empty());
}
