// The notice a lock wait shows when the game nodes keep a file busy: drawn
// over the screen, shown at each pause, Ctrl+C ends the program there, and
// the screen comes back as it was when the wait ends.
#include <gtest/gtest.h>

#include "editor/busy_notice.h"
#include "editor/editor_test_support.h"
#include "platform/interrupts.h"

namespace zv {
namespace {

using namespace test;

TEST(BusyFileNotice, ShowsAPlainNoticeDuringTheWaitAndPutsTheScreenBackAfter) {
  VirtualMachine vm;
  ScreenClock clock(vm.screen);
  Machine m{vm.screen, vm.keys, clock, true};
  vm.screen.MoveCursor(1, 12);
  vm.screen.Write("  (7) Strength Points : 150");
  vm.screen.MoveCursor(5, 24);
  vm.screen.SetCursorVisible(true);
  const Screen before = vm.screen;

  BusyFileNotice notice(m);
  notice.BusyBegins("/srv/igm/varkplay.dat");
  notice.BusyPause(5);
  notice.BusyPause(5);
  EXPECT_EQ(clock.delays, (std::vector<std::uint32_t>{5, 5}));
  ASSERT_EQ(clock.atDelays.size(), 2u);
  const Screen& shown = clock.atDelays[0];
  std::string text;
  for (int row = 1; row <= Screen::Rows; ++row) text += TrimRight(shown.RowText(row)) + "\n";
  EXPECT_NE(text.find(" Please Wait "), std::string::npos) << text;
  EXPECT_NE(text.find("The game nodes keep varkplay.dat busy."), std::string::npos) << text;
  EXPECT_NE(text.find("Waiting for its lock file; Ctrl+C ends ZEROVIRO."), std::string::npos) << text;
  EXPECT_FALSE(shown.CursorVisible());

  notice.BusyEnds();
  for (int row = 1; row <= Screen::Rows; ++row) EXPECT_EQ(vm.screen.RowText(row), before.RowText(row)) << row;
  EXPECT_TRUE(vm.screen.CursorVisible());
  EXPECT_EQ(vm.screen.CursorColumn(), 5);
  EXPECT_EQ(vm.screen.CursorRow(), 24);
}

TEST(BusyFileNotice, CtrlCTypedDuringTheWaitEndsTheProgramAndOtherKeysStay) {
  VirtualMachine vm;
  FakeClock clock;
  Machine m{vm.screen, vm.keys, clock, true};
  BusyFileNotice notice(m);
  notice.BusyBegins("VARKCORP.DAT");
  notice.BusyPause(5);
  vm.keys.Push(Key::Char(CtrlBreakChar));
  vm.keys.Type("7");
  EXPECT_THROW(notice.BusyPause(5), CtrlBreak);
  EXPECT_EQ(vm.keys.Remaining(), 1u);
  notice.BusyEnds();
}

}  // namespace
}  // namespace zv
