// The whole program on the virtual machine, through the menu into the two
// editors and back.
#include <gtest/gtest.h>

#include "editor/editor_test_support.h"
#include "shell/shell.h"

namespace zv {
namespace {

using namespace test;

// A data directory with the demo files, named in ZEROVIRO.CFG.
struct DemoInstallation {
  TempDir dir;
  VirtualMachine vm;
  KeyScript keys;
  Machine machine{vm.screen, keys, vm.clock};
  // Members are built in the order they are declared, so vm and keys exist before machine takes
  // vm's screen and clock and the key script.
  DemoInstallation() {
    // ZEROVIRO.CFG holds the data directory's path, ending in "/" and a CR LF line end.
    dir.Write("ZEROVIRO.CFG", dir.path() + "/\r\n");
    WritePlayerFile(dir / "VARKPLAY.DAT", DemoPlayers());
    WriteCorpseFile(dir / "VARKCORP.DAT", DemoCorpses());
  }
  // The exit code, or -1 when the keys ran out first.
  int Run(const std::vector<std::string>& arguments = {}) {
    // The program runs with the data directory as its working directory, and the earlier directory
    // comes back when Run returns or throws.
    ScopedChdir cd(dir.path());
    try {
      return RunProgram(machine, arguments, "/opt/zeroviro/");
    } catch (const ScriptExhausted&) {
      return -1;
    }
  }
};

TEST(EditorPaths, ASecondVisitStartsAtTheRecordShownLast) {
  DemoInstallation install;
  // In the player editor, two "]" from record 1 reach record 3 before "Q" leaves, and " " answers
  // <MORE>.
  install.keys.Type("1]]Q").Type(" ");  // the editor, then <MORE>
  install.keys.Type("1");
  install.keys.Then([&] {
    EXPECT_EQ(install.vm.Row(2), "                      VARKPLAY.DAT Record Number: 3 of 12") << install.vm.Dump();
  });
  // In the corpse editor, "]" goes from 1 to 2, "[" back to 1, and "[" wraps to 6, so the second
  // visit starts at 6 of 6.
  install.keys.Type("Q ").Type("2][[Q ").Type("2");
  install.keys.Then([&] {
    EXPECT_EQ(install.vm.Row(2), "                      VARKCORP.DAT Record Number: 6 of 6") << install.vm.Dump();
  });
  install.keys.Type("Q ").Type("Q").Press(EnterKey);
  EXPECT_EQ(install.Run(), 0);
  EXPECT_TRUE(install.keys.Empty());
  // Moving between records writes nothing, so both files must still match the demo bytes.
  EXPECT_EQ(install.dir.Read("VARKPLAY.DAT"), BytesOf(DemoPlayers())) << "nothing was written";
  EXPECT_EQ(install.dir.Read("VARKCORP.DAT"), BytesOf(DemoCorpses()));
}

TEST(EditorPaths, LeavingAnEditorPausesThenReturnsToTheMenu) {
  for (const char* option : {"1", "2"}) {
    DemoInstallation install;
    install.keys.Type(option).Type("Q");
    install.keys.Then([&] {
      EXPECT_TRUE(Shows(install.vm.screen, "<MORE>")) << install.vm.Dump();
      EXPECT_EQ(install.vm.clock.delays, (std::vector<std::uint32_t>{1500, 3000})) << "none from the editor";
    });
    install.keys.Type(" ");
    install.keys.Then([&] {
      EXPECT_TRUE(Shows(install.vm.screen, "ZEROVIRO IGM Databases Selection Menu")) << install.vm.Dump();
      // Answering <MORE> adds one more 3000 delay before the menu comes back.
      EXPECT_EQ(install.vm.clock.delays, (std::vector<std::uint32_t>{1500, 3000, 3000}));
    });
    install.keys.Type("3").Press(EnterKey);
    EXPECT_EQ(install.Run(), 0) << option;
  }
}

TEST(EditorPaths, KeyThreeReachesTheNumberDialogOnlyWithDebug) {
  for (bool debug : {false, true}) {
    DemoInstallation install;
    install.keys.Type("13");
    install.keys.Then([&] {
      auto dialog = FindDialog(install.vm.screen);
      EXPECT_EQ(dialog.has_value(), debug) << install.vm.Dump();
      if (dialog) {
        EXPECT_EQ(dialog->title, " KARN Player Number Change ");
      }
    });
    // With /debug, one Backspace then "9" and Enter store 9 in the first record, as the expected
    // bytes show.
    if (debug) install.keys.Press(BackspaceKey).Type("9").Press(EnterKey);
    install.keys.Type("Q ").Type("Q").Press(EnterKey);
    EXPECT_EQ(install.Run(debug ? std::vector<std::string>{"/debug"} : std::vector<std::string>{}), 0);
    std::vector<PlayerRecord> expected = DemoPlayers();
    if (debug) expected[0].KarnPlayerNumber = 9;
    EXPECT_EQ(install.dir.Read("VARKPLAY.DAT"), BytesOf(expected)) << debug;
  }
}

TEST(EditorPaths, AFileEmptiedWhileEditingEndsTheEditorAndTheMenuComesBack) {
  DemoInstallation install;
  install.keys.Type("1");
  // The file is truncated to zero bytes while the editor is open, and the next "]" finds no record
  // left.
  install.keys.Then([&] { install.dir.Write("VARKPLAY.DAT", ""); });
  install.keys.Type("]");
  install.keys.Then([&] {
    EXPECT_TRUE(Shows(install.vm.screen, "  VARKPLAY.DAT holds no records yet.")) << install.vm.Dump();
    EXPECT_TRUE(Shows(install.vm.screen, "<MORE>"));
  });
  install.keys.Type(" ");
  install.keys.Then([&] { EXPECT_TRUE(Shows(install.vm.screen, "ZEROVIRO IGM Databases Selection Menu")); });
  install.keys.Type("1");
  // Opening the editor again gives the same notice, since the file stays empty.
  install.keys.Then([&] { EXPECT_TRUE(Shows(install.vm.screen, "  VARKPLAY.DAT holds no records yet.")) << install.vm.Dump(); });
  install.keys.Type(" 3").Press(EnterKey);
  EXPECT_EQ(install.Run(), 0);
  EXPECT_TRUE(install.keys.Empty());
}

}  // namespace
}  // namespace zv
