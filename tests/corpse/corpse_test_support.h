// The corpse editor on the virtual machine, started on a record of a file of
// demo corpses (or of the records given).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "corpse/corpse_editor.h"
#include "editor/editor_test_support.h"

namespace zv::test {

struct CorpseBench : EditorBench<CorpseRecord> {
  explicit CorpseBench(std::uint16_t index, const std::vector<CorpseRecord>& records = DemoCorpses())
      : EditorBench("VARKCORP.DAT", records) {
    db.CurrentCorpseIndex = index;
    EXPECT_TRUE(ReadCurrentCorpse(db));
  }
  bool Run() { return EditorBench::Run(RunCorpseEditor); }
};

// Row 2 of the screen, centred as the screen centres it.
inline std::string CorpseHeader(int number, int count) {
  std::string text = "VARKCORP.DAT Record Number: " + std::to_string(number) + " of " + std::to_string(count);
  return std::string(static_cast<std::size_t>(40 - static_cast<int>(text.size()) / 2 - 1), ' ') + text;
}

inline const std::string CorpseTitleRow = "                   **  Varkhund II Corpse Database Editor **";

inline std::vector<CorpseRecord> NamedCorpses(int count) {
  std::vector<CorpseRecord> corpses(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    corpses[static_cast<std::size_t>(i)].CorpseRecordNumber = static_cast<std::uint8_t>(i);
    corpses[static_cast<std::size_t>(i)].RealName.SetText("Corpse " + std::to_string(i));
    corpses[static_cast<std::size_t>(i)].KarnName.SetText("C" + std::to_string(i));
  }
  return corpses;
}

inline std::string CorpseRow(const std::string& label, const std::string& value) {
  return "  " + label + value;
}

}  // namespace zv::test
