#include "console/utilities.h"
#include "editor/editor.h"

namespace zv {

// The shape of the wrap is that of the 8-bit original, widened to 16 bits
// so that every record of the file can be reached.
std::uint16_t NextIndex(std::uint16_t index, std::uint16_t count) {
  auto next = static_cast<std::uint16_t>(index + 1);
  auto last = static_cast<std::uint16_t>(count - 1);
  return next > last ? 0 : next;
}

std::uint16_t PreviousIndex(std::uint16_t index, std::uint16_t count) {
  return index == 0 ? static_cast<std::uint16_t>(count - 1) : static_cast<std::uint16_t>(index - 1);
}

std::string RecordNumberText(std::uint16_t index, std::uint16_t count) {
  return "`$" + IntegerText(index + 1) + " `%of `@" + IntegerText(count);
}

After ReloadCurrent(Program& p, const Editor& e) {
  if (!e.readCurrent(p.database)) return After::FileEmptied;
  e.drawScreen(p);
  return After::Stay;
}

After StepRecord(Program& p, const Editor& e, Step step) {
  std::uint16_t count = e.count(p.database);
  if (count == 0) return After::FileEmptied;
  std::uint16_t& index = p.database.*e.index;
  index = step == Step::Next ? NextIndex(index, count) : PreviousIndex(index, count);
  // A file shrunk below the index is read at its last record.
  return ReloadCurrent(p, e);
}

}  // namespace zv
