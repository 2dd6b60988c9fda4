#include "console/utilities.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "console/key_input.h"
#include "platform/interrupts.h"
#include "support/virtual_machine.h"

namespace zv {
namespace {

TEST(Utilities, FormatThousands) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {32000, "32,000"}, {500000000, "500,000,000"},
      {-800, "-800"}, {-8000, "-8,000"}, {-123456, "-123,456"}, {INT32_MIN, "-2,147,483,648"},
      {INT32_MAX, "2,147,483,647"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(FormatThousands(value), text) << value;
  EXPECT_EQ(IntegerText(INT32_MIN), "-2147483648");
  EXPECT_EQ(IntegerText(0), "0");
}

TEST(Utilities, LenientIntegerReadsTheLongestLeadingNumber) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"05", 5}, {" 5", 5}, {"5x", 5}, {"5 ", 5}, {"-3", -3}, {"+7", 7}, {"$A", 10}, {"$ff", 255},
      {"ab", 0}, {"- ", 0}, {"  ", 0}, {"", 0}, {"12", 12}, {"12abc", 12}, {" 12 ", 12},
      {"x12", 0}, {"$", 0}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
  };
  for (auto [text, value] : cases) EXPECT_EQ(LenientInteger(text), value) << '"' << text << '"';
}

TEST(Utilities, TextHelpers) {
  EXPECT_EQ(UpperCaseText("abc-XYZ 9"), "ABC-XYZ 9");
  EXPECT_EQ(UpperCaseText("\x82t\x9a"), "\x82T\x9a") << "bytes above 127 stay";
  EXPECT_EQ(RepeatChar(5, ' '), "     ");
  EXPECT_EQ(RepeatChar(0, 'x'), "");
}

TEST(Utilities, FileExistsCountsEveryKindOfEntry) {
  char pattern[] = "/tmp/zv-exists-XXXXXX";
  std::string dir = mkdtemp(pattern);
  std::string file = dir + "/FILE", link = dir + "/LINK", sub = dir + "/SUB";
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(FileExists(""));
  close(creat(file.c_str(), 0000));
  ASSERT_EQ(symlink("/nonexistent/target", link.c_str()), 0);
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  EXPECT_TRUE(FileExists(file)) << "unreadable file";
  EXPECT_TRUE(FileExists(link)) << "dangling link";
  EXPECT_TRUE(FileExists(sub)) << "directory";
  EXPECT_FALSE(FileExists(dir + "/missing/FILE"));
  std::system(("rm -rf " + dir).c_str());
}

TEST(ReadAllowedKey, AcceptsOnlyItsSetAndTakesScanCodesAsCharacters) {
  test::VirtualMachine vm;
  vm.keys.Type("x\r\x1b");
  vm.keys.PressExtended(scan::F1);  // ";" is not in the set
  vm.keys.Type("q");
  EXPECT_EQ(ReadAllowedKey(vm.machine, "123Q"), 'Q');
  EXPECT_TRUE(vm.keys.Empty());

  vm.keys.PressExtended(scan::PgDn);
  EXPECT_EQ(ReadAllowedKey(vm.machine, "123Q"), 'Q');
  for (auto [scanCode, letter] : {std::pair{scan::Up, 'H'}, {scan::Left, 'K'}, {scan::Right, 'M'}, {scan::Down, 'P'}}) {
    vm.keys.PressExtended(scanCode);
    EXPECT_EQ(ReadAllowedKey(vm.machine, "HKMP"), letter);
  }
}

TEST(ReadAllowedKey, CtrlCIsCtrlBreak) {
  test::VirtualMachine vm;
  vm.keys.Type("\x03");
  EXPECT_THROW(ReadAllowedKey(vm.machine, "123Q"), CtrlBreak);
}

}  // namespace
}  // namespace zv
