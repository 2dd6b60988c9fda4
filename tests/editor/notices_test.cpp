#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_test_support.h"

namespace zv {
namespace {

using namespace test;

TEST(Notices, StartOnRow24PushTheScreenUpAndPauseThreeSeconds) {
  VirtualMachine vm;
  ScreenClock clock(vm.screen);
  Machine m{vm.screen, vm.keys, clock, true};
  vm.screen.MoveCursor(1, 1);
  vm.screen.Write("top row");
  NoticeThenPause(m, 5, {"  `0first", "  `@second"});
  EXPECT_EQ(clock.delays, (std::vector<std::uint32_t>{3000}));
  EXPECT_EQ(TrimRight(clock.atDelays[0].RowText(23)), "      first") << "written at column 5, row 24, then pushed up";
  EXPECT_EQ(TrimRight(clock.atDelays[0].RowText(24)), "  second");
  EXPECT_EQ(TrimRight(clock.atDelays[0].RowText(25)), "");
  EXPECT_EQ(vm.Row(1), "") << "the top row scrolled away";
  EXPECT_EQ(vm.AttrAt(7, 23), LightGreenAttr);
  EXPECT_EQ(vm.AttrAt(3, 24), LightRedAttr);

  MoreNoticeThenPause(m, {"third"});
  EXPECT_EQ(clock.delays, (std::vector<std::uint32_t>{3000, 3000}));
  EXPECT_EQ(vm.Row(24), "third");
}

}  // namespace
}  // namespace zv
