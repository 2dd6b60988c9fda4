// The configuration file utilities: the one-line ZEROVIRO.CFG and its helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "data/config_file.h"
#include "data/runtime_error.h"
#include "data_test_support.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::TempDir;

TEST(AddTrailingBackslash, AppendsASlashUnlessTheTextEndsInASeparator) {
  struct Case {
    std::string path, expected;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"/srv/igm", "/srv/igm/"},
      {"/srv/igm/", "/srv/igm/"},
      {"C:\\DOORS\\IGM\\", "C:\\DOORS\\IGM\\"},
      {"D:", "D:"},
      {"igm", "igm/"},
      {std::string(254, 'a'), std::string(254, 'a') + "/"},
      {std::string(255, 'a'), std::string(255, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(AddTrailingBackslash(c.path), c.expected) << c.path;
}

TEST(ReadFirstLine, TakesTheBytesBeforeTheFirstLineEndWhole) {
  struct Case {
    const char* what;
    std::string content, expected;
  };
  const std::string bom = "\xef\xbb\xbf";
  const std::vector<Case> cases = {
      {"CR LF", "/srv/igm/\r\n", "/srv/igm/"},
      {"LF", "/srv/igm/\n", "/srv/igm/"},
      {"no line end", "/srv/igm/", "/srv/igm/"},
      {"empty file", "", ""},
      {"empty line", "\r\n", ""},
      {"one blank", " \r\n", " "},
      {"two blanks kept", "  \r\n", "  "},
      {"later lines ignored", "first\r\nsecond\r\n", "first"},
      {"longer than 255, whole", std::string(300, 'x') + "\r\nnext\r\n", std::string(300, 'x')},
      {"the longest a path can be", std::string(4095, 'y') + "\r\n", std::string(4095, 'y')},
      {"CP437 bytes", "/srv/ig\x82/\r\n", "/srv/ig\x82/"},
      {"a byte-order mark skipped", bom + "/srv/igm/\r\n", "/srv/igm/"},
      {"a byte-order mark alone", bom, ""},
      {"a byte-order mark before a blank", bom + " \r\n", " "},
      {"a byte-order mark later kept", "/srv/" + bom + "/\r\n", "/srv/" + bom + "/"},
      {"two thirds of a mark kept", "\xef\xbb/srv/\r\n", "\xef\xbb/srv/"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    dir.Write("ZEROVIRO.CFG", c.content);
    EXPECT_EQ(ReadFirstLine(dir / "ZEROVIRO.CFG"), c.expected) << c.what;
  }
}

TEST(ReadFirstLine, ALineLongerThanAnyPathIsRefusedNotCut) {
  TempDir dir;
  dir.Write("ZEROVIRO.CFG", std::string(4096, 'z') + "\r\n");
  try {
    ReadFirstLine(dir / "ZEROVIRO.CFG");
    FAIL() << "a line of 4096 bytes was taken";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, PathNotFound);
    EXPECT_EQ(error.reason, "its first line is longer than 4095 bytes, longer than any path");
  }
}

TEST(AppendLineToFile, WritesTheLineWithCrLfAndCreatesTheFileWhenMissing) {
  TempDir dir;
  const std::string name = dir / "ZEROVIRO.CFG";
  AppendLineToFile(AddTrailingBackslash("/srv/igm"), name, true);
  EXPECT_EQ(dir.Read("ZEROVIRO.CFG"), "/srv/igm/\r\n");
  EXPECT_EQ(ReadFirstLine(name), "/srv/igm/");

  AppendLineToFile("second", name, false);
  EXPECT_EQ(dir.Read("ZEROVIRO.CFG"), "/srv/igm/\r\nsecond\r\n");

  AppendLineToFile("", name, true);  // an empty answer at the installation prompt
  EXPECT_EQ(dir.Read("ZEROVIRO.CFG"), "\r\n");
  EXPECT_EQ(ReadFirstLine(name), "");
}

TEST(CreateEmptyFile, CreatesOrTruncates) {
  TempDir dir;
  CreateEmptyFile(dir / "A");
  EXPECT_TRUE(test::EntryExists(dir / "A"));
  dir.Write("B", "old contents");
  CreateEmptyFile(dir / "B");
  EXPECT_EQ(dir.Read("B"), "");
}

TEST(EraseFile, ReportsMissingDeletedAndFailedWithoutThrowing) {
  TempDir dir;
  EXPECT_EQ(EraseFile(dir / "missing"), 255);
  dir.Write("present", "x");
  EXPECT_EQ(EraseFile(dir / "present"), 0);
  EXPECT_FALSE(test::EntryExists(dir / "present"));
  ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "link").c_str()), 0);
  EXPECT_EQ(EraseFile(dir / "link"), 0);  // the link goes, nothing is created
  EXPECT_FALSE(test::EntryExists(dir / "nowhere"));
  ASSERT_EQ(::mkdir((dir / "directory").c_str(), 0777), 0);
  EXPECT_EQ(EraseFile(dir / "directory"), 1);
  EXPECT_TRUE(test::EntryExists(dir / "directory"));
}

TEST(ConfigFileFailures, AreRunTimeErrorsWithTheirNumbers) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "directory").c_str(), 0777), 0);
  struct Case {
    std::string name;
    int code;
  };
  const std::vector<Case> cases = {
      {dir / "ZEROVIRO.CFG", FileNotFound},
      {dir / "no-such-dir/ZEROVIRO.CFG", PathNotFound},
      {dir / "directory", AccessDenied},
  };
  for (const Case& c : cases) {
    try {
      ReadFirstLine(c.name);
      ADD_FAILURE() << c.name << " was read";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code, c.code) << c.name;
      EXPECT_EQ(error.fileName, c.name);
    }
  }
  try {
    AppendLineToFile("x", dir / "no-such-dir/ZEROVIRO.CFG", true);
    ADD_FAILURE() << "written into a missing directory";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, PathNotFound);
    EXPECT_EQ(error.operation, "create");
  }
}

// Reading the configuration never blocks and never opens a FIFO or device:
// anything but a regular file is a run-time error that says what it found.
// A link to a regular file is followed.
TEST(ReadFirstLine, AnythingButARegularFileIsRefusedWithoutWaiting) {
  TempDir dir;
  dir.Write("real.cfg", "/srv/igm/\r\n");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* reason;  // nullptr: read
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO, not a regular file"},
      {"a directory", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); },
       "a directory, not a regular file"},
      {"a device", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
       "a device, not a regular file"},
      {"a link to a regular file",
       [&](const std::string& p) { ASSERT_EQ(::symlink((dir / "real.cfg").c_str(), p.c_str()), 0); },
       nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = dir / ("ZEROVIRO" + std::to_string(n++) + ".CFG");
    ASSERT_NO_FATAL_FAILURE(c.make(name));
    if (!c.reason) {
      EXPECT_EQ(ReadFirstLine(name), "/srv/igm/");
      continue;
    }
    try {
      ReadFirstLine(name);
      ADD_FAILURE() << "read";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code, AccessDenied);
      EXPECT_EQ(error.reason, c.reason);
      EXPECT_EQ(error.fileName, name);
    }
  }
}

}  // namespace
}  // namespace zv
