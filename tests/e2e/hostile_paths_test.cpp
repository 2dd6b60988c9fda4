// Paths and files from outside are untrusted: ZEROVIRO.CFG may hold any
// bytes or be no file at all, and a data file may be swapped for something
// else while the editor runs. Whatever the case, the data stay as they were,
// nothing outside the data directory is written, no lock file is left, the
// terminal is put back and no byte of a path reaches it as a control.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "data/demo_data.h"
#include "program_support.h"

namespace zv::e2e {
namespace {

using namespace std::string_literals;

// Joins every row's text with no separator, so a message that wraps at the window's edge can still
// be found as one string.
std::string AllRows(const PtySession& app) {
  std::string rows;
  for (int row = 1; row <= app.Rows(); ++row) rows += app.RowText(row);
  return rows;
}

// Quits from the menu through the credits box.
void QuitFromMenu(PtySession& app) {
  // Q brings up the credits box and Enter dismisses it; after that the callers expect the program
  // to exit with code 0.
  app.Send("Q");
  ASSERT_TRUE(app.WaitForText("Credits", Milliseconds{8000})) << app.Dump();
  app.Send("\r");
}

// A case runs prepare before the program starts and drive once it is running. After drive returns,
// the loop expects WaitExit to report exitCode.
struct HostileConfiguration {
  const char* what;
  // What the session does and checks, from the program's start on.
  std::function<void(Installation&, PtySession&)> drive;
  // Sets the installation up, ZEROVIRO.CFG above all.
  std::function<void(Installation&)> prepare;
  int exitCode;
};

// The menu reports the player file missing, showing `shown` as the name it
// looked for, and comes back; then the program quits normally.
void ReportsMissing(PtySession& app, const std::string& shown) {
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("1");
  ASSERT_TRUE(app.WaitForText("looked for this file, which was not found", Milliseconds{8000})) << app.Dump();
  // An empty name skips this check. The 300-character case passes one, so only the "not found"
  // message is checked for it.
  if (!shown.empty()) {
    // The reported name stands indented by four spaces; rows are joined first, so a name longer
    // than a row still matches.
    EXPECT_TRUE(AllRows(app).find("    " + shown) != std::string::npos) << app.Dump();
  }
  app.Send(" ");
  ASSERT_TRUE(AtMenuPrompt(app));
  QuitFromMenu(app);
}

TEST(HostilePaths, ConfigurationsNeverHarmTheDataOrTheTerminal) {
  const std::vector<HostileConfiguration> cases = {
      {"a NUL byte ending the line after the data file's name",
       [](Installation& in, PtySession& app) {
         // The line is not cut at the NUL. The NUL shows as "?", and the whole line is taken as a
         // directory with VARKPLAY.DAT appended to it.
         ReportsMissing(app, in.data + "/VARKPLAY.DAT?VARKPLAY.DAT");
       },
       [](Installation& in) { in.dir.Write("ZEROVIRO.CFG", in.data + "/VARKPLAY.DAT" + '\0' + "\r\n"); }, 0},
      {"a NUL byte inside the directory",
       [](Installation& in, PtySession& app) { ReportsMissing(app, in.data + "/?junk/VARKPLAY.DAT"); },
       [](Installation& in) { in.dir.Write("ZEROVIRO.CFG", in.data + "/" + '\0' + "junk/\r\n"); }, 0},
      {"a FIFO",
       [](Installation&, PtySession& app) {
         EXPECT_EQ(app.WaitExit(Milliseconds{8000}), ExitStatus::Code(5));
         EXPECT_TRUE(AllRows(app).find("Runtime error 5: open of ZEROVIRO.CFG: a FIFO, not a regular file") !=
                     std::string::npos)
             << app.Dump();
       },
       [](Installation& in) {
         ::unlink((in.dir / "ZEROVIRO.CFG").c_str());
         // The unlink removes the ZEROVIRO.CFG the installation holds, because mkfifo, mkdir and
         // symlink all fail on a name that already exists.
         ASSERT_EQ(::mkfifo((in.dir / "ZEROVIRO.CFG").c_str(), 0644), 0);
       },
       5},
      {"a directory",
       [](Installation&, PtySession& app) {
         EXPECT_EQ(app.WaitExit(Milliseconds{8000}), ExitStatus::Code(5));
         EXPECT_TRUE(AllRows(app).find("open of ZEROVIRO.CFG: a directory, not a regular file") != std::string::npos)
             << app.Dump();
       },
       [](Installation& in) {
         ::unlink((in.dir / "ZEROVIRO.CFG").c_str());
         ASSERT_EQ(::mkdir((in.dir / "ZEROVIRO.CFG").c_str(), 0755), 0);
       },
       5},
      {"a device",
       [](Installation&, PtySession& app) {
         EXPECT_EQ(app.WaitExit(Milliseconds{8000}), ExitStatus::Code(5));
         EXPECT_TRUE(AllRows(app).find("open of ZEROVIRO.CFG: a device, not a regular file") != std::string::npos)
             << app.Dump();
       },
       [](Installation& in) {
         ::unlink((in.dir / "ZEROVIRO.CFG").c_str());
         // This ZEROVIRO.CFG is a link to /dev/zero, and the expected message names it as a
         // device.
         ASSERT_EQ(::symlink("/dev/zero", (in.dir / "ZEROVIRO.CFG").c_str()), 0);
       },
       5},
      {"an escape sequence in the path of a run-time error",
       [](Installation& in, PtySession& app) {
         const std::string title = app.Title();
         ASSERT_TRUE(AtMenuPrompt(app));
         app.Send("1");
         EXPECT_EQ(app.WaitExit(Milliseconds{8000}), ExitStatus::Code(5));
         EXPECT_EQ(app.Title(), title);
         // The escape and bell bytes are expected in the message as the literal text \x1b and
         // \x07, and the title must not have changed.
         EXPECT_TRUE(AllRows(app).find("open of " + in.dir.path() + "/x\\x1b]0;PWNED\\x07/VARKPLAY.DAT") !=
                     std::string::npos)
             << app.Dump();
       },
       [](Installation& in) {
         // The directory's name holds a title sequence, and VARKPLAY.DAT inside it is a directory.
         // Opening it ends the program with run-time error 5, which prints that path.
         const std::string hostile = in.dir / "x\x1b]0;PWNED\x07";
         ASSERT_EQ(::mkdir(hostile.c_str(), 0755), 0);
         ASSERT_EQ(::mkdir((hostile + "/VARKPLAY.DAT").c_str(), 0755), 0);
         in.dir.Write("ZEROVIRO.CFG", hostile + "/\r\n");
       },
       5},
      {"a path of 300 characters",
       [](Installation&, PtySession& app) { ReportsMissing(app, ""); },
       [](Installation& in) {
         std::string path = in.dir.path() + "/";
         // Pads with 'a' so the line before CR LF is exactly 300 characters. For example, a
         // 39-character directory gives a 40-character prefix, so 260 'a's are added.
         path += std::string(300 - path.size(), 'a');
         in.dir.Write("ZEROVIRO.CFG", path + "\r\n");
       },
       0},
      {"a UTF-8 path typed at the installation prompt",
       [](Installation& in, PtySession& app) {
         ASSERT_TRUE(app.WaitForText("Installation")) << app.Dump();
         app.Send("d\xc3\xa4t\xc3\xa4-s\xc3\xb8ren-\xe6\x97\xa5\xe6\x9c\xac\r");
         ASSERT_TRUE(AtMenuPrompt(app));
         EXPECT_EQ(in.dir.Read("ZEROVIRO.CFG"), "d\xc3\xa4t\xc3\xa4-s\xc3\xb8ren-\xe6\x97\xa5\xe6\x9c\xac/\r\n");
         app.Send("1");
         ASSERT_TRUE(app.WaitFor([&] { return app.ContainsText("VARKPLAY.DAT Record Number: 1 of"); }, EditorEntry))
             << app.Dump();
         // Ctrl-C ends the program with code 255, which is this case's exitCode.
         app.Send("\x03");
         EXPECT_EQ(app.WaitExit(), ExitStatus::Code(255));
       },
       [](Installation& in) {
         ::unlink((in.dir / "ZEROVIRO.CFG").c_str());
         // Moves the player file into the UTF-8-named directory and points in.data at it. The
         // loop's byte comparison and lock check then follow the moved file.
         const std::string data = in.dir / "d\xc3\xa4t\xc3\xa4-s\xc3\xb8ren-\xe6\x97\xa5\xe6\x9c\xac";
         ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
         ASSERT_EQ(::rename((in.data + "/VARKPLAY.DAT").c_str(), (data + "/VARKPLAY.DAT").c_str()), 0);
         in.data = data;
       },
       255},
  };
  for (const HostileConfiguration& c : cases) {
    SCOPED_TRACE(c.what);
    Installation install(true);
    ASSERT_NO_FATAL_FAILURE(c.prepare(install));
    const std::string player = install.data + "/VARKPLAY.DAT";
    // Taken after prepare, so this is the file the program should find. The non-empty assert keeps
    // the later comparison meaningful.
    const std::string before = FileBytes(player);
    ASSERT_FALSE(before.empty());
    PtySession app = Start(install.dir);
    ASSERT_NO_FATAL_FAILURE(c.drive(install, app));
    EXPECT_EQ(app.WaitExit(Milliseconds{8000}), ExitStatus::Code(c.exitCode)) << app.Dump();
    EXPECT_TRUE(TerminalRestored(app));
    EXPECT_EQ(FileBytes(player), before) << "the player file changed";
    // The lock's name is the data file's name with its last letter changed to X.
    EXPECT_FALSE(EntryExists(install.data + "/VARKPLAY.DAX")) << "a lock file was left";
  }
}

// A data file swapped while the editor shows one of its records: the next
// step ends the program with the run-time error, writes nothing anywhere and
// leaves no lock file.
TEST(HostilePaths, ADataFileSwappedWhileTheEditorRunsIsNeverFollowedOrOpened) {
  // make builds the replacement at the data file's path; only the link case uses outside, as its
  // target.
  struct Swap {
    const char* what;
    std::function<void(const std::string& path, const std::string& outside)> make;
    const char* reason;
  };
  const Swap swaps[] = {
      {"a symbolic link to a file outside",
       [](const std::string& path, const std::string& outside) {
         ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0);
       },
       "a symbolic link, which is not followed"},
      {"a FIFO", [](const std::string& path, const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
       "a FIFO, not a regular file"},
      {"a directory", [](const std::string& path, const std::string&) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); },
       "Is a directory"},
  };
  for (const Swap& s : swaps) {
    SCOPED_TRACE(s.what);
    Installation install(true);
    test::TempDir elsewhere;
    const std::string victim = elsewhere / "victim";
    WritePlayerFile(victim, DemoPlayers());
    const std::string victimBytes = FileBytes(victim);
    const std::string player = install.data + "/VARKPLAY.DAT";

    PtySession app = Start(install.dir);
    // The editor opens the real file first. The file is then renamed to "kept" and the swap is
    // built at the same path, so the "]" that follows makes the program meet the swapped entry.
    ASSERT_TRUE(EnterEditor(app, "1", "VARKPLAY.DAT Record Number: 1 of"));
    ASSERT_EQ(::rename(player.c_str(), (install.data + "/kept").c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(s.make(player, victim));
    app.Send("]");
    EXPECT_EQ(app.WaitExit(Milliseconds{8000}), ExitStatus::Code(5)) << app.Dump();
    EXPECT_TRUE(TerminalRestored(app));
    // The message must name the data file's path and the reason the swapped entry was refused.
    EXPECT_TRUE(AllRows(app).find("Runtime error 5: open of " + player + ": " + s.reason) != std::string::npos)
        << app.Dump();
    EXPECT_EQ(FileBytes(victim), victimBytes) << "written outside the data directory";
    EXPECT_FALSE(EntryExists(install.data + "/VARKPLAY.DAX")) << "a lock file was left";
  }
}

}  // namespace
}  // namespace zv::e2e
