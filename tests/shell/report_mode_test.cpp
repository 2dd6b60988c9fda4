// The shell modes as a script meets them: the command line, the
// configuration file, exit codes and what goes to stdout and stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/demo_data.h"
#include "shell/command_line.h"
#include "shell/shell.h"
#include "shell_test_support.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::ScopedChdir;
using test::TempDir;
using Arguments = std::vector<std::string>;

// The result of one shell-mode run. code stays empty when the shell mode declines the command line
// and leaves it to the editor; otherwise it holds the exit code. out and err hold everything
// written to stdout and stderr.
struct Outcome {
  std::optional<int> code;
  std::string out, err;
};

// Runs the shell mode with a fake clock and string streams in place of stdout and stderr, so each
// test can compare the exact text. programDir is where a blank configuration line points, as the
// blank-line test below shows.
Outcome RunReport(const Arguments& arguments, const std::string& programDir = "/opt/zeroviro/") {
  FakeClock clock;
  std::ostringstream out, err;
  Outcome o;
  o.code = RunShellMode(arguments, programDir, clock, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

using test::Installation;

TEST(ReportMode, OtherCommandLinesAreLeftToTheEditor) {
  // None of these lines starts with an option: one is empty, two start with a DEBUG switch and two
  // with a plain word. So a later "--check" or "--export", even a misspelt "--chek", does not make
  // it a shell run.
  for (const Arguments& arguments : {Arguments{}, Arguments{"/DEBUG", "--check"}, Arguments{"x", "--export"},
                                     Arguments{"/debug", "--chek"}, Arguments{"DEBUG"}}) {
    // An empty optional is the only way to say the line is not the shell's; an exit code of 0
    // would mean the shell mode ran.
    EXPECT_FALSE(RunReport(arguments).code) << ::testing::PrintToString(arguments);
  }
}

// A line that begins with an option is never the editor's: a mistake in it
// is named on stderr, before the usage, with exit 64.
TEST(ReportMode, AWrongCommandLineIsNamedOnStderrBeforeTheUsageWithExit64) {
  // Each case pairs a command line with the one message expected after the "zeroviro: " prefix.
  struct Case {
    Arguments arguments;
    std::string error;
  };
  // Notable cases: "-1" after --set players is read as an option, not a negative record number,
  // while "+1" and "0" are refused as record numbers. "-q" and "--quiet" are one switch, so giving
  // both is "given twice". --format needs "=" (a separate "csv" is refused). A value holding an
  // escape byte is shown with the byte spelled out.
  const std::vector<Case> cases = {
      {{"--chek"}, "\"--chek\" is not an option of zeroviro"},
      {{"--CHECK"}, "\"--CHECK\" is not an option of zeroviro"},
      {{"--export=players"}, "\"--export=players\" is not an option of zeroviro"},
      {{"-"}, "\"-\" is not an option of zeroviro"},
      {{"--"}, "\"--\" is not an option of zeroviro"},
      {{"--check", "-x"}, "\"-x\" is not an option of zeroviro"},
      {{"--check", "\x1b[2J"}, "--check takes no other argument, not \"\\x1b[2J\""},
      {{"--check", "players"}, "--check takes no other argument, not \"players\""},
      {{"--check", "--check"}, "--check is given twice"},
      {{"--check", "--export", "players"}, "--check and --export cannot be given together"},
      {{"--export"}, "--export takes players or corpses"},
      {{"--export", "--format=csv"}, "--export takes players or corpses"},
      {{"--export", "monsters"}, "--export takes players or corpses, not \"monsters\""},
      {{"--export", "players", "corpses"}, "--export takes one file, not also \"corpses\""},
      {{"--export", "players", "--format=xml"}, "--format takes =json or =csv, not \"xml\""},
      {{"--export", "players", "--format", "csv"}, "--format takes =json or =csv"},
      {{"--export", "players", "--format=csv", "--format=json"}, "--format is given twice"},
      {{"-q"}, "-q goes with --check"},
      {{"--format=csv"}, "--format=csv goes with --export"},
      {{"-q", "--quiet", "--check"}, "--quiet is given twice"},
      {{"--quiet=yes", "--check"}, "--quiet takes no value"},
      {{"--export", "players", "-q"}, "-q goes with --check, not with --export"},
      {{"--check", "--format=csv"}, "--format=csv goes with --export, not with --check"},
      {{"--set"}, "--set takes players or corpses"},
      {{"--set", "monsters", "1", "a=1"}, "--set takes players or corpses, not \"monsters\""},
      {{"--set", "players"}, "--set takes a record number from 1 after players"},
      {{"--set", "corpses", "x", "a=1"}, "--set takes a record number from 1 after corpses, not \"x\""},
      {{"--set", "players", "0", "a=1"}, "--set takes a record number from 1 after players, not \"0\""},
      {{"--set", "players", "+1", "a=1"}, "--set takes a record number from 1 after players, not \"+1\""},
      {{"--set", "players", "-1", "a=1"}, "\"-1\" is not an option of zeroviro"},
      {{"--set", "players", "1"}, "--set takes FIELD=VALUE after the record number"},
      {{"--set", "players", "1", "wisdom_points", "5"},
       "--set takes FIELD=VALUE after the record number, not \"wisdom_points\""},
      {{"--set", "players", "1", "a=1", "--dry-run=no"}, "--dry-run takes no value"},
      {{"--set", "players", "1", "a=1", "--debug", "--debug"}, "--debug is given twice"},
      {{"--new-day"}, "--new-day takes a record number from 1, or all"},
      {{"--new-day", "everyone"}, "--new-day takes a record number from 1, or all, not \"everyone\""},
      {{"--new-day", "ALL"}, "--new-day takes a record number from 1, or all, not \"ALL\""},
      {{"--new-day", "all", "3"}, "--new-day takes one record or all, not also \"3\""},
      {{"--new-day", "all", "--debug"}, "--debug goes with --set, not with --new-day"},
      {{"--new-day", "all", "--set", "players"}, "--new-day and --set cannot be given together"},
      {{"--dry-run"}, "--dry-run goes with --set or --new-day"},
      {{"--check", "--dry-run"}, "--dry-run goes with --set or --new-day, not with --check"},
  };
  // SCOPED_TRACE puts the arguments into any failure message, so the failing case can be found
  // among the rest.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    Outcome o = RunReport(c.arguments);
    // Every usage mistake exits 64. stdout stays empty, and stderr holds the named mistake
    // followed by the whole usage text.
    EXPECT_EQ(o.code, 64);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "zeroviro: " + c.error + "\n" + UsageText);
  }
}

// Help and version win over whatever else is on the line, even an unknown option such as --chek,
// an --export missing its file, or a DEBUG switch.
TEST(ReportMode, HelpAndVersionAnswerOnStdoutWhateverElseTheLineHolds) {
  struct Case {
    Arguments arguments;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"--help"}, UsageText},
      {{"-h"}, UsageText},
      {{"--export", "--help"}, UsageText},
      {{"--chek", "-h"}, UsageText},
      {{"--version"}, "ZEROVIRO v1.10\n"},
      {{"--version", "/DEBUG"}, "ZEROVIRO v1.10\n"},
      {{"-q", "--version"}, "ZEROVIRO v1.10\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    Outcome o = RunReport(c.arguments);
    // Exit 0, the answer on stdout and nothing on stderr, unlike the usage printed after a
    // mistake.
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, "");
  }
}

// An option in any place of the line: the mode it goes with is what counts.
TEST(ReportMode, OptionsComeInAnyOrder) {
  // ParseCommandLine is tested directly so the parsed fields can be read. The mode, file and
  // format are found wherever they stand, with --format=csv first and --export last.
  const CommandLine csv = ParseCommandLine({"--format=csv", "corpses", "--export"});
  EXPECT_EQ(csv.error, "");
  EXPECT_EQ(csv.mode, Mode::Export);
  EXPECT_EQ(csv.file, ExportFile::Corpses);
  EXPECT_EQ(csv.format, ExportFormat::Csv);
  // -q and --quiet are two spellings of one switch, and each works before or after --check.
  for (const Arguments& arguments : {Arguments{"-q", "--check"}, Arguments{"--check", "--quiet"}}) {
    const CommandLine quiet = ParseCommandLine(arguments);
    EXPECT_EQ(quiet.error, "");
    EXPECT_EQ(quiet.mode, Mode::Check);
    EXPECT_TRUE(quiet.quiet);
  }
  // quiet is false unless asked for.
  EXPECT_FALSE(ParseCommandLine({"--check"}).quiet);

  // --debug sits between the record number and the assignment and still leaves file, record and
  // assignment in their places. The assignment is kept whole, its second '=' included.
  const CommandLine set = ParseCommandLine({"--dry-run", "--set", "corpses", "--debug", "12", "karn_name=A=B"});
  EXPECT_EQ(set.error, "");
  EXPECT_EQ(set.mode, Mode::Set);
  EXPECT_EQ(set.file, ExportFile::Corpses);
  EXPECT_EQ(set.record, 12u);
  EXPECT_EQ(set.assignments, std::vector<std::string>{"karn_name=A=B"});
  EXPECT_TRUE(set.debug);
  EXPECT_TRUE(set.dryRun);
  const CommandLine all = ParseCommandLine({"--new-day", "all"});
  EXPECT_EQ(all.error, "");
  EXPECT_EQ(all.mode, Mode::NewDay);
  // "all" is stored as record 0, which no numbered record can be, since record numbers start at 1.
  EXPECT_EQ(all.record, 0u) << "all";
  EXPECT_FALSE(all.dryRun);
  // Leading zeros are accepted: "007" is record 7.
  EXPECT_EQ(ParseCommandLine({"--new-day", "007"}).record, 7u);
}

// An answer that did not arrive (a full disk, a closed pipe) is no success.
TEST(ReportMode, AnAnswerThatCannotBeWrittenIsADiskWriteError) {
  // These are the two answers that print without touching any data file.
  for (const Arguments& arguments : {Arguments{"--help"}, Arguments{"--version"}}) {
    FakeClock clock;
    // An ostream on a null buffer has badbit set, so every insertion fails, as it would on a full
    // disk or a closed pipe.
    std::ostream full(nullptr);  // every write fails
    std::ostringstream err;
    // The failed write of the answer is reported as run-time error 101 on stderr, which still
    // works.
    EXPECT_EQ(RunShellMode(arguments, "/opt/zeroviro/", clock, full, err), 101);
    EXPECT_EQ(err.str(), "zeroviro: Runtime error 101: write of standard output: the output could not be written\n");
  }
}

TEST(ReportMode, WithoutAConfigurationFileItSaysSoInsteadOfAsking) {
  // An empty directory is made current, so no ZEROVIRO.CFG is found there.
  TempDir dir;
  ScopedChdir here(dir.path());
  for (const Arguments& arguments : {Arguments{"--check"}, Arguments{"--export", "players"}}) {
    Outcome o = RunReport(arguments);
    // Both modes give exit 2 and a hint on stderr. They never ask a question a script could not
    // answer.
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "zeroviro: there is no ZEROVIRO.CFG in the current directory; run zeroviro once here to name the data "
              "directory\n");
  }
  // The run must not create a configuration file while looking for one.
  EXPECT_FALSE(test::FileExistsIn(dir, "ZEROVIRO.CFG")) << "nothing is written";
}

TEST(ReportMode, ChecksTheDirectoryTheConfigurationNames) {
  Installation install;
  // Three player records and one corpse record, all default, give no findings.
  WritePlayerFile(install.data + "/VARKPLAY.DAT", std::vector<PlayerRecord>(3));
  WriteCorpseFile(install.data + "/VARKCORP.DAT", std::vector<CorpseRecord>(1));
  Outcome o = RunReport({"--check"});
  EXPECT_EQ(o.code, 0);
  // The summary counts each file's records, with "record" singular for one, and gives the number
  // of findings.
  EXPECT_EQ(o.out, "Checked VARKPLAY.DAT (3 records) and VARKCORP.DAT (1 record): 0 findings\n");
  EXPECT_EQ(o.err, "");
  // The demo data holds values past what the dialogs accept.
  WritePlayerFile(install.data + "/VARKPLAY.DAT", DemoPlayers());
  // With demo players any finding gives exit 1. Each finding is a stdout line naming the file,
  // record, field and limit; here record 6 holds 200 against the cap of 160.
  o = RunReport({"--check"});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("VARKPLAY.DAT record 6 karn_player_number: 200 is above 160\n"), std::string::npos) << o.out;
}

TEST(ReportMode, ABlankConfigurationLineIsTheProgramsOwnDirectory) {
  // The configuration line is a single blank, so the run looks in programDir. That is why the data
  // directory is passed as programDir here.
  Installation install(" ");
  WriteCorpseFile(install.data + "/VARKCORP.DAT", DemoCorpses());
  // --format=csv comes before the file name, so option order is tested here too.
  Outcome o = RunReport({"--export", "--format=csv", "corpses"}, install.data + "/");
  EXPECT_EQ(o.code, 0) << o.err;
  // The CSV output starts with its header row, and the demo corpses follow it.
  EXPECT_TRUE(o.out.starts_with("record,corpse_record_number,")) << o.out;
  EXPECT_EQ(o.err, "");
}

TEST(ReportMode, AFileThatCannotBeReadEndsWithItsRuntimeErrorEscapedOnStderr) {
  Installation install;
  // The data directory's name holds an escape sequence and a BEL byte, to show that the name
  // reaches stderr only in escaped form.
  const std::string data = install.dir / "\x1b]0;owned\x07";
  mkdir(data.c_str(), 0755);
  // The line ends in CR LF. The run still gets as far as the data file, so the CR is not taken as
  // part of the directory name.
  install.dir.Write("ZEROVIRO.CFG", data + "/\r\n");
  // A directory standing where VARKPLAY.DAT should be makes the read fail with run-time error 5 in
  // both modes.
  mkdir((data + "/VARKPLAY.DAT").c_str(), 0755);  // a directory where the file should be
  for (const Arguments& arguments : {Arguments{"--check"}, Arguments{"--export", "players"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    Outcome o = RunReport(arguments);
    EXPECT_EQ(o.code, 5);
    EXPECT_TRUE(o.err.starts_with("zeroviro: Runtime error 5")) << o.err;
    // The path appears with each control byte written as \x and two hex digits. The checks below
    // confirm that neither raw byte reaches the terminal.
    EXPECT_NE(o.err.find("\\x1b]0;owned\\x07/VARKPLAY.DAT"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(o.err.find('\x07'), std::string::npos);
  }
}

TEST(ReportMode, AMissingPlayerFileToExportIsRuntimeError2) {
  Installation install;
  // With no VARKPLAY.DAT in the data directory, the export exits 2 and names the full path it
  // could not open.
  Outcome o = RunReport({"--export", "players"});
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(o.err.starts_with("zeroviro: Runtime error 2: open of " + install.data + "/VARKPLAY.DAT")) << o.err;
}

// VARKCORP.DAT is written by the game at the first desecration.
TEST(ReportMode, BeforeTheFirstDesecrationTheCorpseExportHoldsNoRecords) {
  Installation install;
  // The corpse file does not exist in this installation.
  Outcome csv = RunReport({"--export", "corpses", "--format=csv"});
  EXPECT_EQ(csv.code, 0);
  // CSV still prints its header row, ended by CR LF like every CSV line.
  EXPECT_EQ(csv.out,
            "record,corpse_record_number,real_name,real_name_shown,karn_name,karn_name_shown,desecrations\r\n");
  EXPECT_EQ(csv.err, "");
  Outcome json = RunReport({"--export", "corpses"});
  EXPECT_EQ(json.code, 0);
  // JSON prints nothing at all when there are no records.
  EXPECT_EQ(json.out, "");
  EXPECT_EQ(json.err, "");
}

TEST(ReportMode, QuietChecksSayNothingButTheFindings) {
  struct Case {
    const char* what;
    std::vector<PlayerRecord> players;
    bool corpseFile;
    int code;
    std::string out;
  };
  // 161 is one past the cap of 160 for karn_player_number, so this record is the only finding.
  PlayerRecord tooHigh;
  tooHigh.KarnPlayerNumber = 161;
  // Each case builds its own installation. A missing corpse file is normal and gives no finding.
  const std::vector<Case> cases = {
      {"all is well", std::vector<PlayerRecord>(2), true, 0, ""},
      {"no corpse file yet, which is normal", std::vector<PlayerRecord>(2), false, 0, ""},
      {"a finding",
       {PlayerRecord{}, tooHigh},
       false,
       1,
       "VARKPLAY.DAT record 2 karn_player_number: 161 is above 160\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation install;
    WritePlayerFile(install.data + "/VARKPLAY.DAT", c.players);
    if (c.corpseFile) WriteCorpseFile(install.data + "/VARKCORP.DAT", std::vector<CorpseRecord>(1));
    // With -q and no findings, stdout is empty and the exit is 0. With findings, only the finding
    // lines appear and the exit is 1.
    Outcome o = RunReport({"--check", "-q"});
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, "");
    // The same files checked without -q print the summary, so the silence above comes from -q and
    // not from an empty check.
    EXPECT_NE(RunReport({"--check"}).out, "") << "without -q the summary comes";
  }
}

// The data files' names are the line followed by "VARKPLAY.DAT": a mistake
// in it is named as such, not reported as a missing data file.
TEST(ReportMode, AMistakeInTheConfiguredDirectoryIsNamedWithExit3) {
  struct Case {
    const char* what;
    std::string line;  // under the installation's directory
    std::string error;
  };
  // The NUL case is built with std::string's + so that '\0' stays in the line; a plain literal
  // would end at it.
  const std::vector<Case> cases = {
      {"a directory that does not exist", "gone/",
       "ZEROVIRO.CFG names the data directory \"@gone/\", which does not exist"},
      {"a file, not a directory", "data/VARKPLAY.DAT/",
       "ZEROVIRO.CFG names the data directory \"@data/VARKPLAY.DAT/\", which is not a directory"},
      {"no trailing slash", "data",
       "ZEROVIRO.CFG names the data directory \"@data\" without the \"/\" that must end it"},
      {"trailing blanks", "data/  ",
       "ZEROVIRO.CFG names the data directory \"@data/  \", which ends in blanks that would begin the data files' "
       "names"},
      {"a trailing tab", "data/\t",
       "ZEROVIRO.CFG names the data directory \"@data/\\x09\", which ends in blanks that would begin the data files' "
       "names"},
      {"a NUL byte", std::string("data/VARKPLAY.DAT") + '\0',
       "ZEROVIRO.CFG names the data directory \"@data/VARKPLAY.DAT\\x00\", which holds a NUL byte that no file name "
       "can hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation install;
    // A valid player file is present in every case, so exit 3 comes from the configured line and
    // not from a missing data file.
    WritePlayerFile(install.data + "/VARKPLAY.DAT", std::vector<PlayerRecord>(1));
    // The configured line is absolute: the installation's path, '/', the case's line, then CR LF.
    install.dir.Write("ZEROVIRO.CFG", install.dir.path() + "/" + c.line + "\r\n");
    std::string error = c.error;
    // Replaces the one '@' in the expected text with the installation's path and its '/'.
    error.replace(error.find('@'), 1, install.dir.path() + "/");
    for (const Arguments& arguments : {Arguments{"--check"}, Arguments{"--export", "players"}}) {
      Outcome o = RunReport(arguments);
      // Each directory mistake gives exit 3 in both modes, with only the message on stderr and no
      // usage text.
      EXPECT_EQ(o.code, 3);
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(o.err, "zeroviro: " + error + "\n");
    }
  }
}

TEST(ReportMode, AByteOrderMarkAndALongDirectoryAreTakenAsMeant) {
  struct Case {
    const char* what;
    std::string before, directory;
  };
  // A UTF-8 byte-order mark before the path is skipped. A path of 5 + 200 + 1 + 100 + 1 = 307
  // characters under the installation's directory is accepted.
  const std::vector<Case> cases = {
      {"a UTF-8 byte-order mark as Windows editors write it", "\xef\xbb\xbf", "data/"},
      {"a directory of more than 255 characters", "",
       "data/" + std::string(200, 'd') + "/" + std::string(100, 'e') + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation install;
    const std::string data = install.dir.path() + "/" + c.directory;
    // create_directories makes every level of the long path.
    std::filesystem::create_directories(data);
    // data already ends with '/', so the file name is added to it directly.
    WritePlayerFile(data + "VARKPLAY.DAT", std::vector<PlayerRecord>(3));
    install.dir.Write("ZEROVIRO.CFG", c.before + data + "\r\n");
    // -q keeps stdout empty on success, so any stdout shown in a failure is a finding.
    Outcome o = RunReport({"--check", "-q"});
    EXPECT_EQ(o.code, 0) << o.out;
    EXPECT_EQ(o.err, "");
  }
}

TEST(ReportMode, AConfigurationLineLongerThanAnyPathIsRefused) {
  // A first line of 5000 bytes is past the 4095-byte limit that the message names.
  Installation install(std::string(5000, 'a'));
  Outcome o = RunReport({"--check"});
  // The line is refused while the configuration is read, as run-time error 3, before any check of
  // the directory.
  EXPECT_EQ(o.code, 3);
  EXPECT_EQ(o.err,
            "zeroviro: Runtime error 3: read of ZEROVIRO.CFG: its first line is longer than 4095 bytes, longer than "
            "any path\n");
}

// An output stream that fails in a way no run-time error describes.
struct ThrowingBuffer : std::streambuf {
  // Called on the first character written. It decides how the write fails by throwing whatever the
  // case gives.
  std::function<void()> fail;
  // This buffer has no put area, so every character written goes through overflow.
  int overflow(int) override {
    fail();
    // Reached only if fail returns without throwing.
    return 0;
  }
};

TEST(ReportMode, AnUnforeseenFailureEndsWithAMessageAndExit70) {
  struct Case {
    const char* what;
    std::function<void()> fail;
    std::string message;
  };
  // Three kinds of throw. A standard exception has its what() text quoted. bad_alloc gets its own
  // message. A value that is not an exception at all gets the bare message.
  const std::vector<Case> cases = {
      {"an exception", [] { throw std::runtime_error("the pipe caught fire"); },
       "zeroviro: unexpected failure: the pipe caught fire\n"},
      {"memory", [] { throw std::bad_alloc(); }, "zeroviro: out of memory\n"},
      {"something else", [] { throw 42; }, "zeroviro: unexpected failure\n"},
  };
  Installation install;
  // Demo players give the export records to write, so the stream is written to and the throw
  // happens.
  WritePlayerFile(install.data + "/VARKPLAY.DAT", DemoPlayers());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    ThrowingBuffer buffer;
    buffer.fail = c.fail;
    std::ostream out(&buffer);
    // Without badbit in the exception mask, the ostream would swallow the throw and only set
    // badbit. With it, the original exception is rethrown to the shell.
    out.exceptions(std::ios::badbit);  // the stream passes the failure on
    std::ostringstream err;
    // Every unforeseen failure gives exit 70, whatever was thrown.
    EXPECT_EQ(RunShellMode({"--export", "players"}, "/opt/zeroviro/", clock, out, err), 70);
    EXPECT_EQ(err.str(), c.message);
    // No VARKPLAY.DAX may be left in the data directory after the export fails.
    EXPECT_FALSE(test::FileExistsIn(install.dir, "data/VARKPLAY.DAX"));
  }
}

}  // namespace
}  // namespace zv
