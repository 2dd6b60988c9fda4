// --help and --version answer on stdout without touching the terminal, and
// the usage says what the manual page's synopsis says.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/demo_data.h"
#include "support/temp_dir.h"

namespace {

// Result of one run with stdout and stderr merged into text; status stays -1 when popen fails or
// the program did not exit normally.
struct Output {
  std::string text;
  int status = -1;
};

// Runs the program through the shell with popen, reads everything it prints until end of file,
// then pclose waits for it and gives the wait status.
Output RunWithoutTerminal(const std::string& arguments) {
  Output out;
  // stdin from /dev/null and no terminal around: an answer that needed one would fail.
  FILE* pipe = popen((std::string(ZEROVIRO_BINARY) + " " + arguments + " </dev/null 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out.text += buffer;
  int status = pclose(pipe);
  // A run ended by a signal has no exit code and is recorded as -1.
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// The synopsis lines of the manual page as they read when shown: font macros
// dropped, their arguments joined, "\-" as "-".
std::vector<std::string> ManualSynopsis() {
  // If the page cannot be opened, getline fails at once and the result is the single empty line,
  // so the size check of six fails.
  std::ifstream page(std::string(ZEROVIRO_SOURCE_DIR) + "/docs/zeroviro.1");
  // Starts with one empty line so the first synopsis text has a line to join; each ".br" opens the
  // next one.
  std::vector<std::string> lines(1);
  bool inSynopsis = false;
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".SH")) {
      // Any ".SH" heading ends the section unless it is the synopsis heading itself.
      inSynopsis = line == ".SH SYNOPSIS";
      continue;
    }
    if (!inSynopsis) continue;
    if (line == ".br") {
      lines.emplace_back();
      continue;
    }
    // The two-font macros join their words without blanks.
    const std::string macro = line.substr(0, line.find(' '));
    // For example ".RB [ \-q ]" loses its unquoted blanks to give "[\-q]", which the loop below
    // turns into "[-q]".
    bool alternating =
        macro == ".BR" || macro == ".RB" || macro == ".IR" || macro == ".RI" || macro == ".BI" || macro == ".IB";
    std::string text = line.substr(line.find(' ') + 1);
    std::string words;
    bool quoted = false;
    for (char c : text) {
      if (c == '"') {
        // Quote marks are dropped, and blanks between them are kept even under a two-font macro.
        quoted = !quoted;
      } else if (c == ' ' && !quoted && alternating) {
        continue;
      } else {
        words += c;
      }
    }
    // Each pass replaces the first "\-" left, so "\-\-check" takes two passes to become "--check".
    for (std::size_t at; (at = words.find("\\-")) != std::string::npos;) words.replace(at, 2, "-");
    // Text lines between two ".br" are joined with one blank.
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += words;
  }
  return lines;
}

TEST(CommandLine, VersionAnswersWithoutATerminal) {
  Output out = RunWithoutTerminal("--version");
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.text, "ZEROVIRO v1.10\n");
}

TEST(CommandLine, HelpMatchesTheManualSynopsis) {
  Output out = RunWithoutTerminal("--help");
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.text.find('\x1b'), std::string::npos) << "no terminal control in the answer";
  std::vector<std::string> synopsis = ManualSynopsis();
  // Six ".br"-separated lines are expected; with any other count the index checks below would be
  // meaningless, so the test stops here.
  ASSERT_EQ(synopsis.size(), 6u);
  EXPECT_EQ(synopsis[0], "zeroviro [/DEBUG]");
  EXPECT_EQ(synopsis[1], "zeroviro --check [-q]");
  EXPECT_EQ(synopsis[2], "zeroviro --export players|corpses [--format=json|csv]");
  EXPECT_EQ(synopsis[3], "zeroviro --set players|corpses RECORD FIELD=VALUE... [--debug] [--dry-run]");
  EXPECT_EQ(synopsis[4], "zeroviro --new-day RECORD|all [--dry-run]");
  EXPECT_EQ(synopsis[5], "zeroviro --help | --version");
  std::istringstream usage(out.text);
  // "Usage: " is seven characters, so the later lines are indented by seven blanks to line up
  // under the first.
  for (std::size_t i = 0; i < synopsis.size(); ++i) {
    std::string line;
    std::getline(usage, line);
    EXPECT_EQ(line, (i == 0 ? "Usage: " : "       ") + synopsis[i]);
  }
}

TEST(CommandLine, HelpAndVersionCountOnlyAsTheFirstArgument) {
  // Anywhere else they are ignored like any other argument, so the program
  // goes on to need a terminal, which it does not have here.
  for (const char* arguments : {"/DEBUG --version", "/DEBUG --help", "x --version --help"}) {
    SCOPED_TRACE(arguments);
    Output out = RunWithoutTerminal(arguments);
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(out.text.find("ZEROVIRO v1.10"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("Usage:"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("terminal"), std::string::npos) << out.text;
  }
  // Only the first argument counts, so "--version" first still answers even with "/DEBUG" after
  // it.
  EXPECT_EQ(RunWithoutTerminal("--version /DEBUG").text, "ZEROVIRO v1.10\n");
}

// The script modes in a directory of their own: stdout and stderr apart.
struct ScriptRun {
  // out is read from the pipe and err from a file, so the two streams stay apart.
  std::string out, err;
  int status = -1;
};

// The cd makes the given directory the working directory, where ZEROVIRO.CFG is looked up. stderr
// goes to a file there, which is read after pclose has waited for the program.
ScriptRun RunInDirectory(const std::string& directory, const std::string& arguments) {
  ScriptRun run;
  const std::string errFile = directory + "/stderr.txt";
  FILE* pipe = popen(("cd '" + directory + "' && " + ZEROVIRO_BINARY + " " + arguments + " </dev/null 2>" + errFile)
                         .c_str(),
                     "r");
  if (!pipe) return run;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  // A NUL delimiter makes getline take the whole file in one read rather than one line.
  std::getline(err, run.err, '\0');
  // The file is removed so the directory again holds only what the test wrote.
  std::remove(errFile.c_str());
  return run;
}

TEST(CommandLine, CheckAndExportAnswerWithoutATerminal) {
  zv::test::TempDir dir;
  // The configuration is the data directory with a trailing slash, ended by CR LF.
  dir.Write("ZEROVIRO.CFG", dir.path() + "/\r\n");
  zv::PlayerRecord player;
  player.KarnName.SetText("Ann, \"A\"");
  // 161 is one above the limit of 160 that the check reports.
  player.KarnPlayerNumber = 161;
  player.WisdomPoints = 42;
  zv::WritePlayerFile(dir / "VARKPLAY.DAT", {player});

  ScriptRun check = RunInDirectory(dir.path(), "--check");
  // Exit status 1 means the check found something; here that is one finding.
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            "VARKPLAY.DAT record 1 karn_player_number: 161 is above 160\n"
            "VARKCORP.DAT is not there yet, which is normal until the first desecration: no file " +
                dir.path() + "/VARKCORP.DAT\n"
                             "Checked VARKPLAY.DAT (1 record) and VARKCORP.DAT (no file): 1 finding\n");
  EXPECT_EQ(check.err, "");

  ScriptRun csv = RunInDirectory(dir.path(), "--export players --format=csv");
  EXPECT_EQ(csv.status, 0) << csv.err;
  // The name holds a comma and quotes, so CSV wraps it in quotes and doubles each inner quote; the
  // record follows a CR LF line end.
  EXPECT_NE(csv.out.find("\r\n1,,,\"Ann, \"\"A\"\"\",\"Ann, \"\"A\"\"\",161,0,42,"), std::string::npos) << csv.out;

  ScriptRun wrong = RunInDirectory(dir.path(), "--export everything");
  // 64 is the status for a usage error, and nothing is written to stdout.
  EXPECT_EQ(wrong.status, 64);
  EXPECT_EQ(wrong.out, "");
  EXPECT_TRUE(wrong.err.starts_with("zeroviro: --export takes players or corpses, not \"everything\"\nUsage: zeroviro"))
      << wrong.err;

  std::remove((dir / "ZEROVIRO.CFG").c_str());
  ScriptRun unconfigured = RunInDirectory(dir.path(), "--check");
  // With no configuration file the run ends with 2, and the check below makes sure the file was
  // not created.
  EXPECT_EQ(unconfigured.status, 2);
  EXPECT_NE(unconfigured.err.find("ZEROVIRO.CFG"), std::string::npos);
  EXPECT_FALSE(zv::test::FileExistsIn(dir, "ZEROVIRO.CFG")) << "never asked for, never written";
}

// A mistyped option used to start the editor, which in cron says it needs a
// terminal and exits 1, as --check does for a finding.
TEST(CommandLine, AnythingBeginningWithADashIsAnOptionOrAUsageError) {
  zv::test::TempDir dir;
  dir.Write("ZEROVIRO.CFG", dir.path() + "/\r\n");
  zv::WritePlayerFile(dir / "VARKPLAY.DAT", zv::DemoPlayers());
  struct Case {
    const char* arguments;
    int status;
    std::string err;  // its first line
  };
  // An unknown option, a wrong case, "=" joined to --export, or -q without --check each fail with
  // 64. "-h", --format before --export, and "--check -q" are accepted.
  const std::vector<Case> cases = {
      {"--chek", 64, "zeroviro: \"--chek\" is not an option of zeroviro"},
      {"--CHECK", 64, "zeroviro: \"--CHECK\" is not an option of zeroviro"},
      {"--export=players", 64, "zeroviro: \"--export=players\" is not an option of zeroviro"},
      {"-q", 64, "zeroviro: -q goes with --check"},
      {"-h", 0, ""},
      {"--format=csv --export players", 0, ""},
      {"--check -q", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ScriptRun run = RunInDirectory(dir.path(), c.arguments);
    EXPECT_EQ(run.status, c.status);
    // Only the first line of stderr is compared; when there is no newline, substr with npos takes
    // all of it, so an empty stderr matches "".
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err);
    if (c.status == 64) {
      EXPECT_NE(run.err.find("Usage: zeroviro"), std::string::npos);
    }
    // Any start of the editor would print a complaint about the missing terminal; its absence
    // shows the editor never started.
    EXPECT_EQ(run.err.find("terminal"), std::string::npos) << "the editor was started";
  }
}

TEST(CommandLine, AMistakeInTheConfiguredDirectoryIsNamedNotTakenForAMissingFile) {
  zv::test::TempDir dir;
  dir.Write("ZEROVIRO.CFG", dir.path() + "/data/\r\n");  // no such directory
  for (const char* arguments : {"--check", "--export players"}) {
    SCOPED_TRACE(arguments);
    ScriptRun run = RunInDirectory(dir.path(), arguments);
    // Status 3 and a message naming the directory, on both the check and the export path.
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "zeroviro: ZEROVIRO.CFG names the data directory \"" + dir.path() + "/data/\", which does not exist\n");
  }
}

// With a standard descriptor closed, the next file opened would take its
// number: a data file could have become standard output.
TEST(CommandLine, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  zv::test::TempDir dir;
  dir.Write("ZEROVIRO.CFG", dir.path() + "/\r\n");
  zv::WritePlayerFile(dir / "VARKPLAY.DAT", zv::DemoPlayers());
  // A snapshot of the file, compared after each run to show nothing wrote into it.
  const std::string players = dir.Read("VARKPLAY.DAT");
  struct Case {
    const char* redirections;
    const char* arguments;
    int status;
  };
  const std::vector<Case> cases = {
      {">&-", "--export players", 0},
      {">&- 2>&- <&-", "--export players", 0},
      {"<&-", "--check -q", 1},
      {"2>&- >&-", "--chek", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arguments) + " " + c.redirections);
    const std::string command =
        "cd '" + dir.path() + "' && " + ZEROVIRO_BINARY + " " + c.arguments + " " + c.redirections;
    // std::system runs the command through the shell, which applies the descriptor-closing
    // redirections before the program starts.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_EQ(dir.Read("VARKPLAY.DAT"), players);
    // A leftover VARKPLAY.DAX would mean the run left a lock file behind.
    EXPECT_FALSE(zv::test::FileExistsIn(dir, "VARKPLAY.DAX"));
  }
}

TEST(CommandLine, HelpAndVersionReportAnAnswerThatCouldNotBeWritten) {
  for (const char* arguments : {"--help", "--version"}) {
    SCOPED_TRACE(arguments);
    // stderr to the pipe read here, stdout to a device that is always full
    const std::string command = std::string(ZEROVIRO_BINARY) + " " + arguments + " </dev/null 2>&1 >/dev/full";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string err;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) err += buffer;
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit status 101, matching the runtime error number in the message.
    EXPECT_EQ(WEXITSTATUS(status), 101);
    EXPECT_EQ(err, "zeroviro: Runtime error 101: write of standard output: the output could not be written\n");
  }
}

TEST(CommandLine, WithoutATerminalTheProgramSaysSoAndFails) {
  // With no arguments at all, the program tries to start the editor and fails for lack of a
  // terminal.
  Output out = RunWithoutTerminal("");
  EXPECT_NE(out.status, 0);
  EXPECT_NE(out.text.find("terminal"), std::string::npos) << out.text;
}

}  // namespace
