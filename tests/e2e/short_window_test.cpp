// The real program in a terminal of 24 or 23 rows (xterm's default size, and
// the same under tmux's status line): the rows that matter stay in view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_support.h"

namespace zv::e2e {
namespace {

// What New Day reports for the second demo player, in order.
const std::vector<std::string> kAdvisories = {
    " Resetting the Visits field to 0.",           " Resetting the Max Hit-Points field to 0.",
    " Resetting the Strength Points field to 0.",  " Resetting the Defense Points field to 0.",
    " Resetting the Charm Points field to 0.",     " Resetting the Gems field to 0.",
    " Resetting the Wisdom Points field to 0.",    " Resetting the Kids Killed field to Zero.",
    " Resetting the Horses Killed field to Zero.", " Resetting the Warriors Killed field to Zero.",
    " Resetting the Attacks Today field to Zero.",
};

const std::string kHeader = "**  Varkhund II Player Databases Editor v1.10 **";
const std::string kNewDayNotice = "      Running \"Do New Day for Player\" process. 3-second delay.";

// Into the player editor, at the second record of the demo data.
::testing::AssertionResult AtSecondPlayer(PtySession& app) {
  if (::testing::AssertionResult entered = EnterEditor(app, "1", "VARKPLAY.DAT Record Number: 1 of 12"); !entered)
    return entered;
  app.Send("]");
  if (!app.WaitForText("VARKPLAY.DAT Record Number: 2 of 12"))
    return ::testing::AssertionFailure() << "no second record\n" << app.Dump();
  return ::testing::AssertionSuccess();
}

std::vector<std::string> Rows(const PtySession& app) {
  std::vector<std::string> rows;
  for (int row = 1; row <= app.Rows(); ++row) rows.push_back(app.RowText(row));
  return rows;
}

TEST(ShortWindow, NewDayShowsTheEditorItsNoticeAndEachAdvisory) {
  for (int rows : {24, 23}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    Installation install(true);
    PtySession app = Start(install.dir, {}, [&](PtySession::Options& o) { o.rows = rows; });
    ASSERT_TRUE(AtSecondPlayer(app));
    app.Send("*");
    // The notice written on row 24 of the screen stands on the terminal's
    // last row, the editor above it where it was.
    ASSERT_TRUE(app.WaitFor([&] { return app.RowText(rows).starts_with(kNewDayNotice); })) << app.Dump();
    EXPECT_NE(app.RowText(1).find(kHeader), std::string::npos) << app.Dump();
    EXPECT_EQ(app.ColorAt(7, rows), (DosColor{10, 0, false}));   // Running
    EXPECT_EQ(app.ColorAt(15, rows), (DosColor{15, 0, false}));  // "Do New Day for Player"
    for (const std::string& advisory : kAdvisories) {
      ASSERT_TRUE(app.WaitForText(advisory, Milliseconds{8000})) << app.Dump();
      EXPECT_TRUE(app.ContainsText("Advisory:"));
      EXPECT_NE(app.RowText(1).find(kHeader), std::string::npos) << app.Dump();
      EXPECT_TRUE(app.RowText(2).find("VARKPLAY.DAT Record Number: 2 of 12") != std::string::npos) << app.Dump();
      EXPECT_TRUE(app.RowText(19).starts_with("      Input key to change, or Q to quit and save.")) << app.Dump();
      EXPECT_TRUE(app.RowText(rows).starts_with(kNewDayNotice)) << app.Dump();
      app.Send("\r");
    }
    // The screen drawn again: the notice gone from the last row, which shows
    // what the screen holds there (nothing) and not what it showed before.
    ASSERT_TRUE(app.WaitFor([&] {
      return app.RowText(7).starts_with("  (5) Wisdom Points   : None ") && !app.ContainsText("Advisory:");
    })) << app.Dump();
    EXPECT_FALSE(app.ContainsText("Running")) << app.Dump();
    EXPECT_EQ(app.RowText(rows), std::string(80, ' ')) << app.Dump();
    EXPECT_NE(app.RowText(1).find(kHeader), std::string::npos) << app.Dump();
  }
}

TEST(ShortWindow, ResizingWithADialogOpenRedrawsIt) {
  Installation install(true);
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtSecondPlayer(app));
  app.Send("*");
  ASSERT_TRUE(app.WaitForText(kAdvisories[0], Milliseconds{8000})) << app.Dump();
  const std::vector<std::string> full = Rows(app);
  ASSERT_EQ(full[23].substr(0, kNewDayNotice.size()), kNewDayNotice);
  ASSERT_EQ(full[24], std::string(80, ' '));

  // 24 rows: the top 24 of them, the dialog whole.
  app.Resize(80, 24);
  EXPECT_TRUE(app.WaitFor([&] { return Rows(app) == std::vector<std::string>(full.begin(), full.end() - 1); }))
      << app.Dump();
  // 23 rows: the notice takes the place of the blank row above it.
  app.Resize(80, 23);
  std::vector<std::string> expected(full.begin(), full.begin() + 22);
  expected.push_back(full[23]);
  EXPECT_TRUE(app.WaitFor([&] { return Rows(app) == expected; })) << app.Dump();
  app.Resize(80, 25);
  EXPECT_TRUE(app.WaitFor([&] { return Rows(app) == full; })) << app.Dump();
  app.Resize(80, 24);
  EXPECT_TRUE(app.WaitFor([&] { return Rows(app) == std::vector<std::string>(full.begin(), full.end() - 1); }))
      << app.Dump();

  // The next advisory is drawn over a screen the terminal shows as it is.
  app.Send("\r");
  ASSERT_TRUE(app.WaitForText(kAdvisories[1])) << app.Dump();
  EXPECT_FALSE(app.ContainsText(kAdvisories[0])) << app.Dump();
  EXPECT_TRUE(app.RowText(24).starts_with(kNewDayNotice)) << app.Dump();

  // A dialog with a field: the cursor stays in it across a resize.
  for (std::size_t i = 1; i < kAdvisories.size(); ++i) {
    ASSERT_TRUE(app.WaitForText(kAdvisories[i], Milliseconds{8000})) << app.Dump();
    app.Send("\r");
  }
  ASSERT_TRUE(app.WaitFor([&] { return !app.ContainsText("Advisory:"); })) << app.Dump();
  app.Send("7");
  ASSERT_TRUE(app.WaitFor([&] { return app.ContainsText(" Strength Points Change ") && app.Cursor().visible; }))
      << app.Dump();
  const std::vector<std::string> small = Rows(app);
  const CursorState cursor = app.Cursor();
  app.Resize(80, 25);
  EXPECT_TRUE(app.WaitFor([&] {
    std::vector<std::string> now = Rows(app);
    return now.size() == 25 && std::vector<std::string>(now.begin(), now.end() - 1) == small && app.Cursor() == cursor;
  })) << app.Dump();
  app.Resize(80, 24);
  EXPECT_TRUE(app.WaitFor([&] { return Rows(app) == small && app.Cursor() == cursor; })) << app.Dump();
  app.Send("5\r");
  EXPECT_TRUE(app.WaitFor([&] { return app.RowText(9).starts_with("  (7) Strength Points : 5 "); })) << app.Dump();
}

}  // namespace
}  // namespace zv::e2e
