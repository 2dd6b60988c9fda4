// --check and --export as a script meets them: the command line, the
// configuration file, exit codes and what goes to stdout and stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/demo_data.h"
#include "shell/shell.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::ScopedChdir;
using test::TempDir;
using Arguments = std::vector<std::string>;

struct Outcome {
  std::optional<int> code;
  std::string out, err;
};

Outcome RunReport(const Arguments& arguments, const std::string& programDir = "/opt/zeroviro/") {
  FakeClock clock;
  std::ostringstream out, err;
  Outcome o;
  o.code = RunReportMode(arguments, programDir, clock, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

// A current directory whose ZEROVIRO.CFG names the data directory `data`.
struct Installation {
  TempDir dir;
  std::string data = dir / "data";
  ScopedChdir here{dir.path()};
  explicit Installation(const std::string& configLine = "") {
    mkdir(data.c_str(), 0755);
    dir.Write("ZEROVIRO.CFG", (configLine.empty() ? data + "/" : configLine) + "\r\n");
  }
};

TEST(ReportMode, OtherCommandLinesAreLeftToTheEditor) {
  for (const Arguments& arguments : {Arguments{}, Arguments{"/DEBUG", "--check"}, Arguments{"x", "--export"}}) {
    EXPECT_FALSE(RunReport(arguments).code) << ::testing::PrintToString(arguments);
  }
}

TEST(ReportMode, AWrongCommandLineGetsTheUsageOnStderrAndExit64) {
  const Arguments wrong[] = {
      {"--check", "players"},
      {"--export"},
      {"--export", "monsters"},
      {"--export", "players", "corpses"},
      {"--export", "players", "--format=xml"},
      {"--export", "players", "--format=csv", "--format=json"},
      {"--export", "--format=csv"},
      {"--export", "players", "--format", "csv"},
  };
  for (const Arguments& arguments : wrong) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    Outcome o = RunReport(arguments);
    EXPECT_EQ(o.code, 64);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, UsageText);
  }
}

TEST(ReportMode, WithoutAConfigurationFileItSaysSoInsteadOfAsking) {
  TempDir dir;
  ScopedChdir here(dir.path());
  for (const Arguments& arguments : {Arguments{"--check"}, Arguments{"--export", "players"}}) {
    Outcome o = RunReport(arguments);
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "zeroviro: there is no ZEROVIRO.CFG in the current directory; run zeroviro once here to name the data "
              "directory\n");
  }
  EXPECT_FALSE(test::FileExistsIn(dir, "ZEROVIRO.CFG")) << "nothing is written";
}

TEST(ReportMode, ChecksTheDirectoryTheConfigurationNames) {
  Installation install;
  WritePlayerFile(install.data + "/VARKPLAY.DAT", std::vector<PlayerRecord>(3));
  WriteCorpseFile(install.data + "/VARKCORP.DAT", std::vector<CorpseRecord>(1));
  Outcome o = RunReport({"--check"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, "Checked VARKPLAY.DAT (3 records) and VARKCORP.DAT (1 record): 0 findings\n");
  EXPECT_EQ(o.err, "");
  // The demo data holds values past what the dialogs accept.
  WritePlayerFile(install.data + "/VARKPLAY.DAT", DemoPlayers());
  o = RunReport({"--check"});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("VARKPLAY.DAT record 6 karn_player_number: 200 is above 160\n"), std::string::npos) << o.out;
}

TEST(ReportMode, ABlankConfigurationLineIsTheProgramsOwnDirectory) {
  Installation install(" ");
  WriteCorpseFile(install.data + "/VARKCORP.DAT", DemoCorpses());
  Outcome o = RunReport({"--export", "--format=csv", "corpses"}, install.data + "/");
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_TRUE(o.out.starts_with("record,corpse_record_number,")) << o.out;
  EXPECT_EQ(o.err, "");
}

TEST(ReportMode, AFileThatCannotBeReadEndsWithItsRuntimeErrorEscapedOnStderr) {
  Installation install;
  const std::string data = install.dir / "\x1b]0;owned\x07";
  mkdir(data.c_str(), 0755);
  install.dir.Write("ZEROVIRO.CFG", data + "/\r\n");
  mkdir((data + "/VARKPLAY.DAT").c_str(), 0755);  // a directory where the file should be
  for (const Arguments& arguments : {Arguments{"--check"}, Arguments{"--export", "players"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    Outcome o = RunReport(arguments);
    EXPECT_EQ(o.code, 5);
    EXPECT_TRUE(o.err.starts_with("Runtime error 5")) << o.err;
    EXPECT_NE(o.err.find("\\x1b]0;owned\\x07/VARKPLAY.DAT"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(o.err.find('\x07'), std::string::npos);
  }
}

TEST(ReportMode, AMissingFileToExportIsRuntimeError2) {
  Installation install;
  Outcome o = RunReport({"--export", "corpses"});
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(o.err.starts_with("Runtime error 2")) << o.err;
}

}  // namespace
}  // namespace zv
