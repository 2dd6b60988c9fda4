#include <gtest/gtest.h>

#include "editor/editor.h"

namespace zv {
namespace {

struct StepCase {
  std::uint16_t index, count, next, previous;
};

TEST(Stepping, WrapsAtBothEndsOverSixteenBitIndices) {
  const StepCase cases[] = {
      {0, 12, 1, 11},
      {11, 12, 0, 10},
      {5, 12, 6, 4},
      {0, 1, 0, 0},
      {255, 300, 256, 254},
      {299, 300, 0, 298},
      {0, 300, 1, 299},
      {65534, 65535, 0, 65533},
      {0, 65535, 1, 65534},
      // An index left past the end of a shrunk file: the next record is the
      // first; the previous one is read at the file's last record.
      {7, 3, 0, 6},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(NextIndex(c.index, c.count), c.next) << c.index << " of " << c.count;
    EXPECT_EQ(PreviousIndex(c.index, c.count), c.previous) << c.index << " of " << c.count;
  }
}

TEST(RecordNumber, IsOneBasedWithTheCountInItsColours) {
  EXPECT_EQ(RecordNumberText(0, 12), "`$1 `%of `@12");
  EXPECT_EQ(RecordNumberText(299, 300), "`$300 `%of `@300");
  EXPECT_EQ(RecordNumberText(65534, 65535), "`$65535 `%of `@65535");
}

}  // namespace
}  // namespace zv
