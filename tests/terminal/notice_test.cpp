#include "terminal/notice.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

using Lines = std::vector<std::string>;

TEST(SmallWindowNotice, SaysWhatIsNeededAndWhatThereIs) {
  EXPECT_EQ(SmallWindowNotice(70, 20),
            (Lines{"ZEROVIRO needs a window of at least 80 x 23;", "this one is 70 x 20. Please enlarge it."}));
}

TEST(SmallWindowNotice, WrapsToANarrowWindowAndStopsAtItsHeight) {
  EXPECT_EQ(SmallWindowNotice(20, 10), (Lines{"ZEROVIRO needs a", "window of at least", "80 x 23;",
                                              "this one is 20 x 10.", "Please enlarge it."}));
  EXPECT_EQ(SmallWindowNotice(20, 2), (Lines{"ZEROVIRO needs a", "window of at least"}));
  for (int columns = 1; columns < 80; ++columns)
    for (const std::string& line : SmallWindowNotice(columns, 25)) EXPECT_LE(line.size(), std::size_t(columns));
  EXPECT_EQ(SmallWindowNotice(4, 3), (Lines{"ZERO", "VIRO", "need"}));
}

}  // namespace
}  // namespace zv
