// Data files as a game node, a crash or a careless sysop may leave them: too
// short to hold a record, as long as the 16-bit count reaches and longer,
// names whose length bytes claim more than the field holds, and entries that
// are not files at all. The whole program runs on the virtual machine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "data/runtime_error.h"
#include "editor/editor_test_support.h"
#include "shell/shell.h"

namespace zv {
namespace {

using namespace test;
using test::PrintTo;

// One of the two editors, as the menu reaches it.
struct EditorCase {
  const char* name;
  const char* option;
  const char* fileName;
  std::size_t recordSize;
  const char* lockName;
};

const EditorCase kPlayers{"Players", "1", "VARKPLAY.DAT", PlayerRecord::Size, "VARKPLAY.DAX"};
const EditorCase kCorpses{"Corpses", "2", "VARKCORP.DAT", CorpseRecord::Size, "VARKCORP.DAX"};

// A data directory named in ZEROVIRO.CFG, and the program run on it.
struct VmInstallation {
  TempDir dir;
  VirtualMachine vm;
  KeyScript keys;
  Machine machine{vm.screen, keys, vm.clock};
  VmInstallation() { dir.Write("ZEROVIRO.CFG", dir.path() + "/\r\n"); }

  // The exit code, or -1 when the keys ran out first.
  int Run() {
    ScopedChdir cd(dir.path());
    try {
      return RunProgram(machine, {}, "/opt/zeroviro/");
    } catch (const ScriptExhausted&) {
      return -1;
    }
  }
  // Quits from the menu through the credits box.
  void QuitKeys() { keys.Type("Q").Press(EnterKey); }
  bool Shows(std::string_view text) const { return test::Shows(vm.screen, text); }
};

// A file of `records` records and `extra` bytes of one cut short, all zero
// (a sparse file) but for the records placed at their indices.
void WriteSparseFile(const std::string& path, std::uint64_t records, std::size_t extra, std::size_t recordSize,
                     const std::map<std::uint64_t, std::string>& placed) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(records * recordSize + extra)), 0);
  for (const auto& [index, bytes] : placed)
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(index * recordSize)),
              static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

template <class Record>
std::string Bytes(const Record& r) {
  auto encoded = EncodeRecord(r);
  return std::string(encoded.begin(), encoded.end());
}

// A record of either file with the names given and a small number in the
// field the test edits (VisitsToday, Desecrations).
std::string NamedRecord(const EditorCase& e, const std::string& realName, const std::string& karnName) {
  if (e.recordSize == PlayerRecord::Size) {
    PlayerRecord r;
    r.RealName.SetText(realName);
    r.KarnName.SetText(karnName);
    r.VisitsToday = 3;
    return Bytes(r);
  }
  CorpseRecord r;
  r.RealName.SetText(realName);
  r.KarnName.SetText(karnName);
  r.Desecrations = 3;
  return Bytes(r);
}

// The offsets of the bytes at which two files differ; a size difference
// counts as a difference at the shorter one's end.
std::vector<std::size_t> Differences(const std::string& a, const std::string& b) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) at.push_back(i);
  if (a.size() != b.size()) at.push_back(std::min(a.size(), b.size()));
  return at;
}

class ShortFile : public ::testing::TestWithParam<EditorCase> {};

TEST_P(ShortFile, WithoutAWholeRecordIsNotedAndLeftAsItIs) {
  const EditorCase& e = GetParam();
  for (std::size_t size : {std::size_t{1}, e.recordSize - 1}) {
    SCOPED_TRACE(size);
    VmInstallation install;
    const std::string bytes(size, '\xEE');
    install.dir.Write(e.fileName, bytes);
    install.keys.Type(e.option);
    install.keys.Then([&] {
      EXPECT_TRUE(install.Shows(std::string("  ") + e.fileName + " holds no records yet.")) << install.vm.Dump();
      EXPECT_TRUE(install.Shows("<MORE>"));
    });
    install.keys.Type(" ");
    install.keys.Then([&] { EXPECT_TRUE(install.Shows("ZEROVIRO IGM Databases Selection Menu")) << install.vm.Dump(); });
    install.QuitKeys();
    EXPECT_EQ(install.Run(), 0);
    EXPECT_TRUE(install.keys.Empty());
    EXPECT_EQ(install.dir.Read(e.fileName), bytes);
    EXPECT_FALSE(FileExistsIn(install.dir, e.lockName));
  }
}

std::string EditorName(const ::testing::TestParamInfo<EditorCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Editors, ShortFile, ::testing::Values(kPlayers, kCorpses), EditorName);

// Files of as many records as the 16-bit count reaches, and longer. Records
// past the 65535th are out of reach; none of them, and no byte of another
// record, is ever written.
class LongFile : public ::testing::TestWithParam<EditorCase> {};

TEST_P(LongFile, EveryCountedRecordIsReachedAndOnlyTheEditedOneIsWritten) {
  const EditorCase& e = GetParam();
  struct Size {
    std::uint64_t records;
    std::size_t extra;
  };
  for (Size size : {Size{65535, 0}, Size{65536, 0}, Size{70000, 5}}) {
    SCOPED_TRACE(size.records);
    VmInstallation install;
    std::map<std::uint64_t, std::string> placed = {
        {0, NamedRecord(e, "First of all", "First")},
        {1, NamedRecord(e, "Second", "Second")},
        {65534, NamedRecord(e, "Last one counted", "Last")},
    };
    if (size.records > 65535) placed[65535] = NamedRecord(e, "Out of reach", "Beyond");
    ASSERT_NO_FATAL_FAILURE(WriteSparseFile(install.dir / e.fileName, size.records, size.extra, e.recordSize, placed));
    const std::string before = install.dir.Read(e.fileName);

    const bool player = e.recordSize == PlayerRecord::Size;
    const char* editKey = player ? "4" : "N";
    install.keys.Type(e.option);
    install.keys.Then([&] {
      EXPECT_TRUE(install.Shows("Record Number: 1 of 65535")) << install.vm.Dump();
      EXPECT_TRUE(install.Shows(": First of all")) << install.vm.Dump();
    });
    install.keys.Type("[");
    install.keys.Then([&] {
      EXPECT_TRUE(install.Shows("Record Number: 65535 of 65535")) << install.vm.Dump();
      EXPECT_TRUE(install.Shows(": Last one counted")) << install.vm.Dump();
    });
    install.keys.Type("]");
    install.keys.Then([&] {
      EXPECT_TRUE(install.Shows("Record Number: 1 of 65535")) << install.vm.Dump();
      EXPECT_TRUE(install.Shows(": First of all")) << install.vm.Dump();
    });
    // Back to the last one, and a number edited there: 3 becomes 9.
    install.keys.Type("[").Type(editKey).Press(BackspaceKey).Type("9").Press(EnterKey);
    install.keys.Then([&] { EXPECT_TRUE(install.Shows("Record Number: 65535 of 65535")) << install.vm.Dump(); });
    install.keys.Type("Q ");
    install.QuitKeys();
    EXPECT_EQ(install.Run(), 0);
    EXPECT_TRUE(install.keys.Empty());

    const std::string after = install.dir.Read(e.fileName);
    const std::size_t field = 73;  // VisitsToday and Desecrations both lie at offset 73
    EXPECT_EQ(Differences(before, after), std::vector<std::size_t>{65534 * e.recordSize + field});
    EXPECT_EQ(after[65534 * e.recordSize + field], 9);
    EXPECT_FALSE(FileExistsIn(install.dir, e.lockName));
  }
}

INSTANTIATE_TEST_SUITE_P(Editors, LongFile, ::testing::Values(kPlayers, kCorpses), EditorName);

// Length bytes of 255 in both names: each shows the characters its field
// holds and not one more, on its own row; the record goes back to the file
// byte for byte until a name is really changed.
TEST(OverlongNames, PlayerNamesShowWhatTheFieldsHoldAndGoBackUnchangedUnlessEdited) {
  const std::string real = "Fifty characters of a name, no more shown: 0123456";
  const std::string karn = "Twenty of the karn..";
  ASSERT_EQ(real.size(), 50u);
  ASSERT_EQ(karn.size(), 20u);
  PlayerRecord r;
  r.RealName.SetText(real);
  r.RealName.length = 255;
  r.KarnName.SetText(karn);
  r.KarnName.length = 255;
  r.KarnPlayerNumber = 4;
  PlayerRecord other;
  other.RealName.SetText("Neighbour");
  const std::string file = Bytes(r) + Bytes(other);

  VmInstallation install;
  install.dir.Write("VARKPLAY.DAT", file);
  install.keys.Type("1");
  install.keys.Then([&] {
    EXPECT_EQ(install.vm.Row(4), "  (1) Real Name       : " + real) << install.vm.Dump();
    EXPECT_EQ(install.vm.Row(5), "  (2) KARN Name       : " + karn);
    EXPECT_EQ(install.vm.Row(6).substr(0, 24), "  (3) KARN Player #   : ");
    EXPECT_EQ(install.vm.Row(6).substr(24, 1), "4");
  });
  // Each dialog opens with what is shown; closing it either way keeps the field as stored.
  install.keys.Type("1");
  install.keys.Then([&] { EXPECT_TRUE(install.Shows(real.substr(20))) << install.vm.Dump(); });
  install.keys.Press(EscapeKey);
  install.keys.Then([&] { EXPECT_EQ(install.dir.Read("VARKPLAY.DAT"), file); });
  install.keys.Type("2").Press(EnterKey);
  install.keys.Then([&] {
    EXPECT_EQ(install.dir.Read("VARKPLAY.DAT"), file);
    EXPECT_EQ(install.vm.Row(5), "  (2) KARN Name       : " + karn) << install.vm.Dump();
  });
  // A real change: the last character taken away.
  install.keys.Type("1").Press(BackspaceKey).Press(EnterKey);
  install.keys.Then([&] { EXPECT_EQ(install.vm.Row(4), "  (1) Real Name       : " + real.substr(0, 49)) << install.vm.Dump(); });
  install.keys.Type("Q ");
  install.QuitKeys();
  EXPECT_EQ(install.Run(), 0);
  EXPECT_TRUE(install.keys.Empty());

  std::string expected = file;
  expected[0] = 49;  // the real name's length byte; its characters and the rest stay
  EXPECT_EQ(install.dir.Read("VARKPLAY.DAT"), expected);
}

TEST(OverlongNames, CorpseNamesShowWhatTheFieldsHoldAndGoBackUnchangedUnlessEdited) {
  const std::string real = "Fifty characters of a name, no more shown: 0123456";
  const std::string karn = "Twenty of the karn..";
  CorpseRecord r;
  r.CorpseRecordNumber = 9;
  r.RealName.SetText(real);
  r.RealName.length = 255;
  r.KarnName.SetText(karn);
  r.KarnName.length = 255;
  r.Desecrations = 4;
  const std::string file = Bytes(r) + Bytes(CorpseRecord{});

  VmInstallation install;
  install.dir.Write("VARKCORP.DAT", file);
  install.keys.Type("2");
  install.keys.Then([&] {
    EXPECT_EQ(install.vm.Row(5), "  (L) Corpse Real Name : " + real) << install.vm.Dump();
    EXPECT_EQ(install.vm.Row(6), "  (M) Corpse KARN Name : " + karn);
    EXPECT_EQ(install.vm.Row(7), "  (N) # of Desecrations: 4");
  });
  install.keys.Type("M").Press(EscapeKey);
  install.keys.Then([&] { EXPECT_EQ(install.dir.Read("VARKCORP.DAT"), file); });
  install.keys.Type("M").Press(EnterKey);
  install.keys.Then([&] { EXPECT_EQ(install.dir.Read("VARKCORP.DAT"), file); });
  install.keys.Type("M").Press(BackspaceKey).Type("!").Press(EnterKey);
  install.keys.Then([&] { EXPECT_EQ(install.vm.Row(6), "  (M) Corpse KARN Name : " + karn.substr(0, 19) + "!") << install.vm.Dump(); });
  install.keys.Type("Q ");
  install.QuitKeys();
  EXPECT_EQ(install.Run(), 0);
  EXPECT_TRUE(install.keys.Empty());

  std::string expected = file;
  expected[52] = 20;       // the karn name's length byte
  expected[52 + 20] = '!';  // its last character
  EXPECT_EQ(install.dir.Read("VARKCORP.DAT"), expected);
}

// An entry that is not a file where a data file should be ends the program
// with the run-time error, leaving the entry as it was and no lock file. A
// link there is refused, whether it leads anywhere or not.
TEST(NotAFile, EndsWithTheRunTimeErrorAndLeavesNoLock) {
  struct Case {
    const char* what;
    int code;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"a directory", AccessDenied, [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); }},
      {"a dangling link", AccessDenied,  // a data file's final name is never followed
       [](const std::string& path) { ASSERT_EQ(::symlink((path + ".gone").c_str(), path.c_str()), 0); }},
      {"a link to itself", AccessDenied,
       [](const std::string& path) { ASSERT_EQ(::symlink(path.c_str(), path.c_str()), 0); }},
  };
  for (const EditorCase& e : {kPlayers, kCorpses})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e.fileName) + " is " + c.what);
      VmInstallation install;
      const std::string path = install.dir / e.fileName;
      ASSERT_NO_FATAL_FAILURE(c.make(path));
      install.keys.Type(e.option);
      try {
        install.Run();
        ADD_FAILURE() << "no run-time error\n" << install.vm.Dump();
      } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code, c.code) << error.Message();
        EXPECT_EQ(error.fileName, path);
      }
      EXPECT_FALSE(FileExistsIn(install.dir, e.lockName));
      struct stat info {};
      EXPECT_EQ(::lstat(path.c_str(), &info), 0) << "the entry is left as it was";
    }
}

}  // namespace
}  // namespace zv
