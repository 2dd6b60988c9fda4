#include <optional>
#include <string>
#include <vector>

#include "console/utilities.h"
#include "corpse/corpse_editor.h"
#include "corpse/corpse_fields.h"
#include "platform/interrupts.h"
#include "platform/locale_text.h"
#include "player/player_editor.h"
#include "player/player_fields.h"
#include "report/report.h"

namespace zv {
namespace {

// The findings of one file, each written as soon as it is found.
struct Findings {
  std::ostream& out;
  const char* file;  // as the lines name it
  int count = 0;

  void Add(std::uint64_t index, const std::string& what) {
    out << file << " record " << index + 1 << ' ' << what << '\n';
    ++count;
  }
};

// Every field against what its editor stores there: a name's length byte,
// a number within its dialog's range, a flag of 0 or 1. The editors' field
// tables give the rules, so the check and the dialogs cannot disagree.
template <class Record, class Row>
void CheckRecord(Findings& f, std::uint64_t index, const Record& r, const std::vector<const Row*>& rows) {
  for (const Row* row : rows)
    if (std::optional<std::string> problem = StoredValueProblem(r, *row))
      f.Add(index, std::string(row->name) + ": " + *problem);
}

std::string Records(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " record" : " records"); }

// Checks each record of one file, then what lies past them. Returns the
// records read.
template <class Record, class Row, std::size_t N>
std::uint64_t CheckRecords(Database& db, RecordBatch<Record> (*read)(Database&, std::uint64_t, std::size_t),
                           const std::array<Row, N>& fields, Findings& f) {
  const std::vector<const Row*> rows = InFileOrder(fields);
  std::uint64_t next = 0;
  RecordBatch<Record> batch;
  do {
    ThrowIfTerminating();
    batch = read(db, next, RecordBatchSize);
    for (const Record& r : batch.records) CheckRecord(f, next++, r, rows);
  } while (!batch.records.empty());
  const std::uint64_t whole = batch.WholeRecords();
  if (whole > MaxRecordCount)
    f.Add(MaxRecordCount, "to " + std::to_string(whole) + ": past record " + std::to_string(MaxRecordCount) +
                              ", which the editor cannot reach");
  if (const std::uint64_t rest = batch.fileSize % Record::Size; rest != 0)
    f.Add(whole, "is a partial record of " + std::to_string(rest) + " bytes, which is never read or written");
  return next;
}

}  // namespace

int CheckDataFiles(Database& db, std::ostream& out, bool quiet) {
  Findings players{out, PlayerEditor.fileName};
  Findings corpses{out, CorpseEditor.fileName};
  std::string playerSummary = "no file";
  std::string corpseSummary = "no file";

  const std::string playerFile = ResolvePlayerFileName(db.DatabasePath);
  if (FileExists(playerFile)) {
    playerSummary = Records(CheckRecords(db, ReadPlayerBatch, PlayerFieldTable, players));
  } else {
    out << players.file << " is missing: no file " << EscapeForTerminal(playerFile) << '\n';
    ++players.count;
  }
  const std::string corpseFile = ResolveCorpseFileName(db.DatabasePath);
  if (FileExists(corpseFile)) {
    corpseSummary = Records(CheckRecords(db, ReadCorpseBatch, CorpseFieldTable, corpses));
  } else if (!quiet) {
    out << corpses.file << " is not there yet, which is normal until the first desecration: no file "
        << EscapeForTerminal(corpseFile) << '\n';
  }

  const int found = players.count + corpses.count;
  if (!quiet)
    out << "Checked " << players.file << " (" << playerSummary << ") and " << corpses.file << " (" << corpseSummary
        << "): " << found << (found == 1 ? " finding" : " findings") << '\n';
  return found == 0 ? 0 : 1;
}

}  // namespace zv
