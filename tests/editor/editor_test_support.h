// Running an editor on the virtual machine against a real record file in a
// temporary directory: keys scripted in advance, with actions between them
// (a game node changing the file, a look at an open dialog).
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "data/database.h"
#include "data/demo_data.h"
#include "editor/program.h"
#include "support/temp_dir.h"
#include "support/virtual_machine.h"
#include "toolkit/window.h"

namespace zv::test {

inline constexpr std::uint8_t GreenAttr = 0x02, LightGreenAttr = 0x0A, LightCyanAttr = 0x0B, LightRedAttr = 0x0C,
                              LightMagentaAttr = 0x0D, YellowAttr = 0x0E, WhiteAttr = 0x0F, GrayAttr = 0x07;

inline std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Keys, and actions run when the key after them is asked for, so an action
// sees the screen as it stands while the program waits for that key.
class KeyScript : public Keyboard {
 public:
  KeyScript& Type(std::string_view text) {
    for (char c : text) steps_.emplace_back(Key::Char(static_cast<std::uint8_t>(c)));
    return *this;
  }
  KeyScript& Press(Key key) {
    steps_.emplace_back(key);
    return *this;
  }
  KeyScript& Then(std::function<void()> action) {
    steps_.emplace_back(std::move(action));
    return *this;
  }
  bool Empty() const { return steps_.empty(); }

 protected:
  Key NextKey() override {
    for (;;) {
      if (steps_.empty()) throw ScriptExhausted{};
      auto step = std::move(steps_.front());
      steps_.pop_front();
      if (auto* key = std::get_if<Key>(&step)) return *key;
      std::get<std::function<void()>>(step)();
    }
  }

 private:
  std::deque<std::variant<Key, std::function<void()>>> steps_;
};

// A fake clock that also keeps the screen as it stood at each pause, so a
// notice the program replaces after its pause can still be looked at.
class ScreenClock : public FakeClock {
 public:
  explicit ScreenClock(const Screen& screen) : screen_(screen) {}
  void Delay(std::uint32_t ms) override {
    FakeClock::Delay(ms);
    atDelays.push_back(screen_);
  }
  std::vector<Screen> atDelays;

 private:
  const Screen& screen_;
};

inline constexpr Key EnterKey = Key::Char(13);
inline constexpr Key EscapeKey = Key::Char(27);
inline constexpr Key BackspaceKey = Key::Char(8);

inline void WriteRecordFile(const std::string& path, const std::vector<PlayerRecord>& records) {
  WritePlayerFile(path, records);
}
inline void WriteRecordFile(const std::string& path, const std::vector<CorpseRecord>& records) {
  WriteCorpseFile(path, records);
}

template <class Record>
std::string BytesOf(const std::vector<Record>& records) {
  std::string bytes;
  for (const Record& r : records) {
    auto encoded = EncodeRecord(r);
    bytes.append(encoded.begin(), encoded.end());
  }
  return bytes;
}

// An editor's world: the machine with a KeyScript, the program state, and
// the data directory holding the one record file.
template <class Record>
struct EditorBench {
  TempDir dir;
  VirtualMachine vm;
  KeyScript keys;
  ScreenClock clock{vm.screen};
  Machine machine{vm.screen, keys, clock, true};
  Database db{clock};
  Program program{machine, db, false, "/opt/zeroviro/"};
  std::string fileName;

  EditorBench(std::string file, const std::vector<Record>& records) : fileName(std::move(file)) {
    db.DatabasePath = dir.path() + "/";
    WriteFile(records);
  }

  std::string Path() const { return dir / fileName; }
  // What a game node does: the whole file rewritten, grown or shrunk.
  void WriteFile(const std::vector<Record>& records) const { WriteRecordFile(Path(), records); }
  std::string Bytes() const { return dir.Read(fileName); }

  // Runs the editor until it returns (true) or the keys run out (false).
  bool Run(void (*editor)(Program&)) {
    try {
      editor(program);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }

  // A write, even of the same bytes, gives the file a new modification time.
  void AgeFile() const {
    timespec times[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path().c_str(), times, 0), 0);
  }
  bool WrittenSinceAged() const {
    struct stat st {};
    if (stat(Path().c_str(), &st) != 0) return false;
    return st.st_mtim.tv_sec != 978307200;
  }
  bool LockFileLeft() const { return FileExistsIn(dir, fileName.substr(0, fileName.size() - 1) + "X"); }

  // The record the editor holds as shown.
  const Record& Current() const {
    if constexpr (std::is_same_v<Record, PlayerRecord>)
      return db.CurrentPlayer;
    else
      return db.CurrentCorpse;
  }

  std::string Row(int row) const { return vm.Row(row); }
  // A row of the screen as it stood at the pause of that number (from 0).
  std::string RowAtDelay(std::size_t delay, int row) const {
    return TrimRight(clock.atDelays.at(delay).RowText(row));
  }
  std::string Dump() const { return vm.Dump(); }
};

// Whether text stands anywhere on the screen.
inline bool Shows(const Screen& screen, std::string_view text) {
  for (int r = 1; r <= Screen::Rows; ++r)
    if (screen.RowText(r).find(text) != std::string::npos) return true;
  return false;
}

// The dialog window open on the screen: its title and its lines of text
// (trailing blanks removed).
struct OpenDialog {
  std::string title;
  std::vector<std::string> lines;
};

inline std::optional<OpenDialog> FindDialog(const Screen& screen) {
  for (int top = 1; top <= Screen::Rows; ++top)
    for (int left = 1; left <= Screen::Columns; ++left) {
      if (screen.At(left, top).ch != 0xC9) continue;
      int right = left + 1;
      while (right < Screen::Columns && screen.At(right, top).ch != 0xBB) ++right;
      int bottom = top + 1;
      while (bottom < Screen::Rows && screen.At(left, bottom).ch != 0xC8) ++bottom;
      OpenDialog dialog;
      std::string border = screen.RowText(top).substr(static_cast<std::size_t>(left), static_cast<std::size_t>(right - left - 1));
      std::size_t from = border.find_first_not_of('\xCD'), to = border.find_last_not_of('\xCD');
      if (from != std::string::npos) dialog.title = border.substr(from, to - from + 1);
      // Frame, blank row, the lines, blank row, buttons, frame.
      const int contentLeft = left + 1 + toolkit::Margin;
      for (int row = top + 2; row <= bottom - 3; ++row)
        dialog.lines.push_back(TrimRight(screen.RowText(row).substr(static_cast<std::size_t>(contentLeft - 1),
                                                                    static_cast<std::size_t>(right - contentLeft))));
      return dialog;
    }
  return std::nullopt;
}

// One yes/no question of a name search and the key that answers it.
struct SearchQuestion {
  std::string asked;  // the dialog's second line
  Key answer;
};

// A search as the operator walks it: the text typed and how its dialog is
// left, each question in turn, and the miss message when nothing is taken.
struct SearchWalk {
  std::string title;       // of the text dialog
  std::string errorTitle;  // of the miss message
  std::string typed;
  Key finish;
  std::vector<SearchQuestion> questions;
  bool accepted;     // false: every hit declined, or none
  std::string miss;  // the miss message's line
};

// Scripts the walk after the key that starts the search, checking each
// dialog as it stands when its key is asked for.
template <class Record>
void ScriptSearch(EditorBench<Record>& bench, SearchWalk walkGiven) {
  // The checks run later, while the editor runs: they keep their own copy.
  auto walk = std::make_shared<const SearchWalk>(std::move(walkGiven));
  bench.keys.Then([&bench, walk] {
    auto dialog = FindDialog(bench.vm.screen);
    ASSERT_TRUE(dialog) << bench.Dump();
    EXPECT_EQ(dialog->title, walk->title);
    EXPECT_TRUE(Shows(bench.vm.screen, " Enter full or partial name: ")) << bench.Dump();
  });
  bench.keys.Type(walk->typed).Press(walk->finish);
  for (const SearchQuestion& q : walk->questions) {
    bench.keys.Then([&bench, walk, &q] {
      auto dialog = FindDialog(bench.vm.screen);
      ASSERT_TRUE(dialog) << q.asked << bench.Dump();
      EXPECT_EQ(dialog->title, "");
      EXPECT_EQ(dialog->lines, (std::vector<std::string>{"Are you looking for:", q.asked}));
    });
    bench.keys.Press(q.answer);
  }
  if (!walk->accepted) {
    bench.keys.Then([&bench, walk] {
      auto dialog = FindDialog(bench.vm.screen);
      ASSERT_TRUE(dialog) << bench.Dump();
      EXPECT_EQ(dialog->title, walk->errorTitle);
      EXPECT_EQ(dialog->lines, std::vector<std::string>{walk->miss});
    });
    bench.keys.Press(EnterKey);
  }
  bench.keys.Then([&bench] { EXPECT_FALSE(FindDialog(bench.vm.screen)) << "no more questions" << bench.Dump(); });
}

// A game node changes the shown record (record 2 of the file) after the screen
// was drawn and before the command. What the command sets is written whatever
// the copy read last held; what it does not set keeps the node's value.
template <class Record>
struct NodeChangeCase {
  const char* name;
  std::function<void(Record&)> node;      // what the node writes
  std::function<void(KeyScript&)> keys;   // the command, no dialog left open; "Q" follows
  std::function<void(Record&)> expected;  // applied to the record as the node left it
  int row;
  std::string rowText;                        // after the command: what the file now holds
  std::function<void(Record&)> atStart = {};  // the record as read and shown, when not as given
};

// Runs the case's command in a Bench (PlayerBench, CorpseBench) on the records
// and checks the file, the record shown, the row and the lock.
template <class Bench, class Record>
void ExpectNodeChange(const NodeChangeCase<Record>& c, std::vector<Record> records) {
  if (c.atStart) c.atStart(records[1]);
  Bench bench(1, records);
  std::vector<Record> byNode = records;
  c.node(byNode[1]);
  bench.keys.Then([&] { bench.WriteFile(byNode); });
  c.keys(bench.keys);
  bench.keys.Then([&] { EXPECT_FALSE(FindDialog(bench.vm.screen)) << bench.Dump(); });
  bench.keys.Type("Q");
  ASSERT_TRUE(bench.Run()) << bench.Dump();

  std::vector<Record> expected = byNode;
  c.expected(expected[1]);
  EXPECT_EQ(bench.Bytes(), BytesOf(expected));
  EXPECT_EQ(bench.Current(), expected[1]) << "the record shown is the record in the file";
  EXPECT_EQ(bench.Row(c.row), c.rowText) << bench.Dump();
  EXPECT_FALSE(bench.LockFileLeft());
}

// Spans placed at columns, blanks between them: a golden row of a screen.
struct Placed {
  int column;
  std::vector<Span> spans;
};
inline std::vector<Span> Layout(const std::vector<Placed>& parts) {
  std::vector<Span> out;
  int column = 1;
  for (const Placed& part : parts) {
    if (part.column > column) out.push_back({std::string(static_cast<std::size_t>(part.column - column), ' '), GrayAttr});
    column = part.column;
    for (const Span& s : part.spans) {
      out.push_back(s);
      column += static_cast<int>(s.text.size());
    }
  }
  return out;
}

// Prints a case of a table as its name in failure messages instead of its
// bytes; a table's file brings it in with `using test::PrintTo;`.
template <class Case>
  requires requires(const Case& c) { std::string_view(c.name); }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace zv::test
