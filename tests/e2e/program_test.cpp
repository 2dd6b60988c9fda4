// The real program in a pseudo-terminal: what a sysop sees and what the
// terminal is left as, whatever way the program ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

#include "program_support.h"

namespace zv::e2e {
namespace {

using test::TempDir;

TEST(Program, DrawsTheSelectionMenuInItsColours) {
  Installation install;
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  EXPECT_EQ(app.RowText(2), "      ZEROVIRO IGM Databases Selection Menu" + std::string(37, ' '));
  EXPECT_EQ(app.RowText(3), "  " + std::string(68, '=') + std::string(10, ' '));
  EXPECT_EQ(app.RowText(7).substr(0, 32), "  (3,Q) Quit using ZEROVIRO.EXE ");
  const DosColor yellow{14, 0, false}, cyan{11, 0, false}, red{12, 0, false}, green{10, 0, false}, white{15, 0, false};
  EXPECT_EQ(app.ColorAt(7, 2), yellow);   // ZEROVIRO
  EXPECT_EQ(app.ColorAt(16, 2), cyan);    // IGM
  EXPECT_EQ(app.ColorAt(3, 3), yellow);   // =
  EXPECT_EQ(app.ColorAt(3, 5), red);      // (
  EXPECT_EQ(app.ColorAt(4, 5), yellow);   // 1
  EXPECT_EQ(app.ColorAt(7, 5), cyan);     // Edit
  EXPECT_EQ(app.ColorAt(21, 7), red);     // ZEROVIRO.EXE
  EXPECT_EQ(app.ColorAt(3, 9), green);    // Which
  EXPECT_EQ(app.ColorAt(29, 9), cyan);    // (123Q)
  EXPECT_EQ(app.ColorAt(35, 9), white);   // :
  EXPECT_FALSE(app.Cursor().visible);
}

TEST(Program, QuitsThroughTheCreditsBoxWithExitCodeZero) {
  Installation install;
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("q");
  ASSERT_TRUE(app.WaitForText("Exiting ZEROVIRO Utility now.")) << app.Dump();
  EXPECT_TRUE(app.RowText(9).starts_with("  Which option do you want? (123Q):   3")) << app.Dump();
  ASSERT_TRUE(app.WaitForText(" VarkHund II Player Databases Editor Credits: ", Milliseconds{8000})) << app.Dump();
  EXPECT_TRUE(app.ContainsText("Released officially on:  October 31th, 2007.")) << app.Dump();
  app.Send("\r");
  EXPECT_EQ(app.WaitExit(), ExitStatus::Code(0));
  EXPECT_TRUE(TerminalRestored(app));
}

TEST(Program, ReportsAMissingDataFileWithItsFullName) {
  Installation install;
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("2");
  ASSERT_TRUE(app.WaitForText("<MORE>", Milliseconds{8000})) << app.Dump();
  EXPECT_TRUE(app.ContainsText("    " + install.data + "/VARKCORP.DAT")) << app.Dump();
  EXPECT_TRUE(app.ContainsText("  NOTE: The file does not exist until at least one warrior is")) << app.Dump();
  app.Send(" ");
  ASSERT_TRUE(AtMenuPrompt(app));
  EXPECT_FALSE(app.ContainsText("NOTE:")) << "the screen was cleared before the menu came back";
}

TEST(Program, CtrlCEndsWithExitCode255AndRestoresTheTerminal) {
  Installation install;
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("\x03");
  EXPECT_EQ(app.WaitExit(), ExitStatus::Code(255));
  EXPECT_TRUE(TerminalRestored(app));
}

TEST(Program, SigtermAtTheMenuRestoresTheTerminalAndEndsBySignal) {
  Installation install;
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Kill(SIGTERM);
  EXPECT_EQ(app.WaitExit(), ExitStatus::Signal(SIGTERM));
  EXPECT_TRUE(TerminalRestored(app));
}

TEST(Program, AsksForTheDataDirectoryOnTheFirstRun) {
  TempDir dir;
  PtySession app = Start(dir);
  ASSERT_TRUE(app.WaitFor([&] { return app.ContainsText(" Installation ") && app.Cursor().visible; })) << app.Dump();
  EXPECT_TRUE(app.ContainsText("Enter directory path to Varkhund IGM"));
  app.Send("/srv/bbs/igm\r");
  ASSERT_TRUE(AtMenuPrompt(app));
  EXPECT_EQ(dir.Read("ZEROVIRO.CFG"), "/srv/bbs/igm/\r\n");
}

TEST(Program, ARunTimeErrorRestoresTheTerminalThenNamesTheFailure) {
  Installation install;
  mkdir((install.data + "/VARKPLAY.DAT").c_str(), 0755);  // a directory where the file should be
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("1");
  EXPECT_EQ(app.WaitExit(Milliseconds{8000}), ExitStatus::Code(5));
  EXPECT_TRUE(TerminalRestored(app));
  EXPECT_TRUE(app.ContainsText("Runtime error 5")) << app.Dump();
  EXPECT_TRUE(app.ContainsText("VARKPLAY.DAT")) << app.Dump();
}

TEST(Program, EditorIsEnteredOnDemoData) {
  Installation install(true);
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("1");
  ASSERT_TRUE(app.WaitForText("Running Player Database Editor in 3 seconds")) << app.Dump();
}

}  // namespace
}  // namespace zv::e2e
