#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_test_support.h"

namespace zv {
namespace {

using namespace test;

// What the commands and the field keys of the loop below did, in order.
std::string actions;

After Mark(Program&, char key) {
  actions += key;
  return After::Stay;
}

constexpr Command kCommands[] = {
    {'X', "`2(`0X`2) `%Search", [](Program& p) { return Mark(p, 'X'); }},
    {']', "`2(`0]`2) `%Next", [](Program& p) { return Mark(p, ']'); }},
    {'*', "`2(`0*`2) `%Empty it", [](Program&) {
       actions += '*';
       return After::FileEmptied;
     }},
};

// The loop reads only the file name, for its notice.
constexpr Editor kEditor = [] {
  Editor e{};
  e.fileName = "VARKTEST.DAT";
  return e;
}();

TEST(AllowedKeys, AreTheFieldKeysThenQuitThenTheCommands) {
  EXPECT_EQ(AllowedKeys("12A", kCommands), "12AQX]*");
  EXPECT_EQ(AllowedKeys("", {}), "Q");
}

struct LinesCase {
  const char* name;
  std::size_t commands;             // the first this many of kCommands
  std::map<int, std::string> rows;  // from row 9 on
  int quitRow;
};

TEST(CommandLines, StandTwoToARowThenABlankRowAndTheQuitLine) {
  const LinesCase cases[] = {
      {"two", 2, {{9, "  (X) Search       (]) Next"}, {10, ""}, {11, "  Q to quit"}, {12, ""}}, 11},
      {"three: the last alone on its row",
       3,
       {{9, "  (X) Search       (]) Next"}, {10, "  (*) Empty it"}, {11, ""}, {12, "  Q to quit"}, {13, ""}},
       12},
  };
  for (const LinesCase& c : cases) {
    VirtualMachine vm;
    vm.machine.BacktickCodesEnabled = true;
    vm.screen.MoveCursor(1, 9);
    DrawCommandLines(vm.machine, {3, 20, 9, "`%Q `$to quit"}, std::span(kCommands, c.commands));
    for (const auto& [row, text] : c.rows) EXPECT_EQ(vm.Row(row), text) << c.name << ", row " << row;
    EXPECT_EQ(vm.AttrAt(4, 9), LightGreenAttr) << c.name;
    EXPECT_EQ(vm.AttrAt(24, 9), WhiteAttr) << c.name;
    EXPECT_EQ(vm.AttrAt(1, c.quitRow - 1), WhiteAttr) << c.name << ": the blank row's blank, in the last colour";
    EXPECT_EQ(vm.AttrAt(3, c.quitRow), WhiteAttr) << c.name;
    EXPECT_EQ(vm.AttrAt(5, c.quitRow), YellowAttr) << c.name;
    EXPECT_EQ(vm.screen.CursorRow(), c.quitRow) << c.name << ": the quit line does not end its line";
    EXPECT_EQ(vm.screen.CursorColumn(), 12) << c.name;
  }
}

struct LoopBench {
  VirtualMachine vm;
  Database db{vm.clock};
  Program program{vm.machine, db, false, "/opt/zeroviro/"};
  LoopBench() {
    vm.machine.BacktickCodesEnabled = true;
    actions.clear();
  }
  bool Run() { return RunCommands(program, kEditor, "12", Mark, kCommands); }
};

TEST(RunCommands, SendsFieldKeysToTheFieldAndOtherKeysToTheirCommandsUntilQ) {
  LoopBench bench;
  bench.vm.keys.Type("x1z]2q3");
  EXPECT_TRUE(bench.Run());
  EXPECT_EQ(actions, "X1]2") << "small letters taken as capitals, keys outside the set passed over";
  EXPECT_EQ(bench.vm.keys.Remaining(), 1u) << "nothing read after Q";
}

TEST(RunCommands, EndsWhenACommandEmptiedTheFileAndSaysSo) {
  LoopBench bench;
  bench.vm.keys.Type("1*2Q");
  EXPECT_FALSE(bench.Run());
  EXPECT_EQ(actions, "1*");
  EXPECT_EQ(bench.vm.Row(24), "  VARKTEST.DAT holds no records yet.");
  EXPECT_EQ(bench.vm.AttrAt(3, 24), LightRedAttr);
  EXPECT_EQ(bench.vm.keys.Remaining(), 2u);
}

// A keyboard that notes where the screen's cursor stands at each key read.
class WatchingKeyboard : public ScriptedKeyboard {
 public:
  explicit WatchingKeyboard(const Screen& screen) : screen_(screen) {}
  std::vector<std::pair<int, int>> at;

 protected:
  Key NextKey() override {
    at.emplace_back(screen_.CursorColumn(), screen_.CursorRow());
    return ScriptedKeyboard::NextKey();
  }

 private:
  const Screen& screen_;
};

// Where the cursor stood as each field edit or command began.
std::vector<std::pair<int, int>> startedAt;

After WriteValue(Program& p, char) {
  startedAt.emplace_back(p.machine.screen.CursorColumn(), p.machine.screen.CursorRow());
  p.machine.screen.MoveCursor(25, 7);
  p.machine.screen.Write("123");
  return After::Stay;
}

// The cursor is hidden at the prompt, but shows where a terminal cannot hide
// it: every key is awaited with it after the prompt, and what follows a key
// is written where the last write left off, as if it had not moved.
TEST(RunCommands, AwaitsEachKeyWithTheCursorAfterThePrompt) {
  VirtualMachine vm;
  WatchingKeyboard keys(vm.screen);
  Machine machine{vm.screen, keys, vm.clock, true};
  Database db{vm.clock};
  Program program{machine, db, false, "/opt/zeroviro/"};
  constexpr Command commands[] = {{']', "`2(`0]`2) `%Next", [](Program& p) { return WriteValue(p, ']'); }}};
  startedAt.clear();
  vm.screen.MoveCursor(50, 19);  // where drawing the editor's screen left it
  keys.Type("1]zQ");
  EXPECT_TRUE(RunCommands(program, kEditor, "1", WriteValue, commands));
  const std::vector<std::pair<int, int>> prompt(4, {50, 19});
  EXPECT_EQ(keys.at, prompt);
  EXPECT_EQ(startedAt, (std::vector<std::pair<int, int>>{{50, 19}, {28, 7}}));
  EXPECT_EQ(vm.screen.CursorColumn(), 28);
  EXPECT_EQ(vm.screen.CursorRow(), 7);
}

}  // namespace
}  // namespace zv
