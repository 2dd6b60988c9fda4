#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "console/utilities.h"
#include "corpse/corpse_editor.h"
#include "corpse/corpse_fields.h"
#include "data/file_lock.h"
#include "data/runtime_error.h"
#include "platform/cp437.h"
#include "platform/interrupts.h"
#include "player/player_editor.h"
#include "player/player_fields.h"
#include "report/report.h"

namespace zv {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// What the edits need of one record file besides its editor's operations.
template <class Record, class Row, std::size_t N>
struct EditedFile {
  const Editor& editor;
  const std::array<Row, N>& table;
  Record Database::*current;
  Record Database::*beforeWrite;
  CommandFields<Record> Database::*command;
  // Whether a missing file is one without records yet, rather than the
  // run-time error it is in the editors.
  bool missingIsEmpty;
};

const EditedFile<PlayerRecord, PlayerField, PlayerFieldCount> Players{
    PlayerEditor, PlayerFieldTable, &Database::CurrentPlayer, &Database::PlayerBeforeWrite, &Database::PlayerCommand,
    false};
// The game writes VARKCORP.DAT at the first desecration.
const EditedFile<CorpseRecord, CorpseField, CorpseFieldCount> Corpses{
    CorpseEditor, CorpseFieldTable, &Database::CurrentCorpse, &Database::CorpseBeforeWrite, &Database::CorpseCommand,
    true};

// A field's value as the export gives it: a name (as stored) as a JSON
// string of UTF-8, which holds no control character; a number in decimal; a
// flag as true or false, any byte but 0 being true.
template <class Record, class Row>
std::string ExportedValue(const Record& r, const Row& row) {
  switch (row.kind) {
    case FieldKind::Name:
      return nlohmann::json(Cp437ToUtf8(FieldText(r, row.member))).dump();
    case FieldKind::Flag:
      return FieldNumber(r, row.member) != 0 ? "true" : "false";
    case FieldKind::Number:
      break;
  }
  return std::to_string(FieldNumber(r, row.member));
}

template <class Record, class Row>
void SayChange(std::ostream& out, const char* fileName, std::uint64_t record, const Row& row, const Record& before,
               const Record& after) {
  out << fileName << " record " << record << ' ' << row.name << ": " << ExportedValue(before, row) << " -> "
      << ExportedValue(after, row) << '\n';
}

// A script's value is set whatever the field holds: a name equal to the
// stored text too (a dialog handed back unchanged sets nothing), which also
// brings a length byte above the field's capacity back to the text's.
template <class Record, class Row>
void SetValue(Record& r, const Row& row, const FieldValue& value) {
  if (row.kind != FieldKind::Name) {
    StoreFieldValue(r, row, value);
    return;
  }
  std::visit(
      [&](auto member) {
        auto& field = r.*member;
        if constexpr (IsCountedString<std::remove_cvref_t<decltype(field)>>::value) field.SetText(value.text);
      },
      row.member);
}

// A record past the 65,535th, which no record number of the editors reaches.
std::optional<std::string> BeyondReach(const char* fileName, std::uint64_t record) {
  if (record <= MaxRecordCount) return std::nullopt;
  return std::string(fileName) + " record " + std::to_string(record) +
         " lies past record 65535, which zeroviro cannot reach";
}

std::string NotThere(const char* fileName, std::uint64_t record, std::uint16_t count) {
  return std::string(fileName) + " record " + std::to_string(record) + " is not there: the file holds " +
         std::to_string(count) + (count == 1 ? " record" : " records");
}

// Why record (from 1) cannot be edited, or nothing when it has been read
// into the current record.
template <class Record, class Row, std::size_t N>
std::optional<std::string> ReadForEdit(Database& db, const EditedFile<Record, Row, N>& f, std::uint64_t record) {
  if (std::optional<std::string> beyond = BeyondReach(f.editor.fileName, record)) return beyond;
  if (f.missingIsEmpty && !FileExists(f.editor.resolveFileName(db.DatabasePath)))
    return std::string(f.editor.fileName) + " record " + std::to_string(record) + " is not there: " + f.editor.fileName +
           " does not exist yet";
  const auto index = static_cast<std::uint16_t>(record - 1);
  db.*f.editor.index = index;
  // The read brings an index past the end to the last record.
  if (!f.editor.readCurrent(db) || db.*f.editor.index != index) return NotThere(f.editor.fileName, record, f.editor.count(db));
  return std::nullopt;
}

template <class Record, class Row, std::size_t N>
Refusals Set(Database& db, const EditedFile<Record, Row, N>& f, std::uint64_t record,
             const std::vector<std::string>& assignments, bool debug, bool dryRun, std::ostream& out) {
  struct Setting {
    const Row* row;
    FieldValue value;
  };
  std::vector<Setting> settings;
  Refusals refusals;
  for (const std::string& assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    const std::string name = assignment.substr(0, equals);
    const Row* row = FindFieldNamed(f.table, name);
    if (!row) {
      refusals.push_back(std::string(f.editor.fileName) + " has no field " + Quoted(name));
      continue;
    }
    if (std::ranges::any_of(settings, [&](const Setting& s) { return s.row == row; })) {
      refusals.push_back(name + " is given twice");
      continue;
    }
    if (!SysopMaySet(*row, debug)) {
      refusals.push_back(row->editing == Editing::DebugOnly
                             ? name + " is set only with --debug, as the editor edits it only with /DEBUG"
                             : name + " is display-only: the editor never changes it");
      continue;
    }
    FieldValue value = ReadFieldValue(*row, std::string_view(assignment).substr(equals + 1));
    if (!value.refusal.empty()) {
      refusals.push_back(name + ": " + value.refusal);
      continue;
    }
    settings.push_back({row, std::move(value)});
  }
  if (!refusals.empty()) return refusals;

  if (std::optional<std::string> refusal = ReadForEdit(db, f, record)) return {*refusal};
  Record& current = db.*f.current;
  const Record read = current;
  for (const Setting& s : settings) SetValue(current, *s.row, s.value);
  if (!dryRun) {
    for (const Setting& s : settings) (db.*f.command).setFields |= FieldBitOf(s.row->member);
    if (!f.editor.writeCurrent(db))
      return {std::string(f.editor.fileName) + " record " + std::to_string(record) +
              " is no longer there (a game node shortened the file): nothing was written"};
  }
  const Record& before = dryRun ? read : db.*f.beforeWrite;
  for (const Setting& s : settings) SayChange(out, f.editor.fileName, record, *s.row, before, current);
  return {};
}

// The lines of New Day on one record: each field it changed, in the order
// the editor checks them and gives its advisories (the fairy flag last).
void SayNewDay(std::ostream& out, std::uint64_t record, const PlayerRecord& before, const PlayerRecord& after) {
  for (const PlayerField* row : InResetOrder(PlayerFieldTable))
    if (FieldText(before, row->member) != FieldText(after, row->member))
      SayChange(out, PlayerEditor.fileName, record, *row, before, after);
}

// Output that could not be written means lines lost: the run stops there,
// with what it has written said as far as it could be.
void FlushOrStop(std::ostream& out) {
  out.flush();
  if (!out) throw RuntimeError(DiskWriteError, "write", "standard output", "the output could not be written");
}

// How many records New Day takes in one lock hold. Every write's hold first
// lets a DOS node's late write land, which beside busy nodes (and right
// after another hold) is a wait of about 50 ms, against some 10 ms of work
// for this many records: a node waiting for the hold waits hardly longer
// than for one record's write, and all the nodes together wait a fraction
// of what they would for runs of a search's size (measured beside four
// nodes over 65,535 players: 64 holds of at most 65 ms, against 256 of at
// most 56 ms for 256 records, and 4.1 s in all against 13.5 s).
constexpr std::size_t NewDayRunSize = 1024;

// New Day for the records from `first` up to `end`, in runs of up to
// NewDayRunSize records, each run in one lock hold. A hold of its own for
// each record would make New Day for thousands of players crawl beside busy
// nodes: each hold waits for the directory to be quiet. Returns the records
// it came to.
std::uint64_t NewDayInRuns(Database& db, std::uint64_t first, std::uint64_t end, bool dryRun, std::ostream& out) {
  const FieldSet fields = ResetFields(PlayerFieldTable);
  std::uint64_t next = first;
  std::uint64_t runStart = db.clock.NowMs();
  while (next < end) {
    ThrowIfTerminating();
    const auto most = static_cast<std::size_t>(std::min<std::uint64_t>(NewDayRunSize, end - next));
    RuledBatch<PlayerRecord> batch;
    bool again = false;
    auto say = [&] {
      for (std::size_t i = 0; i < batch.before.size(); ++i)
        SayNewDay(out, next + i + 1, batch.before[i], batch.after[i]);
    };
    if (dryRun) {
      batch.before = ReadPlayerBatch(db, next, most).records;
      batch.after = batch.before;
      for (PlayerRecord& r : batch.after) NewDayOnFile(r);
    } else {
      bool ours = true;
      try {
        ours = RulePlayerBatch(db, next, most, fields, NewDayOnFile, batch);
      } catch (...) {
        // What was written before the failure is said all the same.
        say();
        out.flush();
        throw;
      }
      // A node held the lock beside this hold, and its late write may undo
      // New Day on its record: the run goes again once that has landed (for
      // as long as a lock may stand), which changes only what was undone.
      again = !ours && !batch.before.empty() && db.clock.NowMs() - runStart < LockTimeoutMs;
    }
    say();
    FlushOrStop(out);
    if (again) continue;
    if (batch.before.empty()) break;
    next += batch.before.size();
    runStart = db.clock.NowMs();
  }
  return next - first;
}

}  // namespace

Refusals SetFields(Database& db, ExportFile file, std::uint64_t record, const std::vector<std::string>& assignments,
                   bool debug, bool dryRun, std::ostream& out) {
  if (file == ExportFile::Players) return Set(db, Players, record, assignments, debug, dryRun, out);
  return Set(db, Corpses, record, assignments, debug, dryRun, out);
}

Refusals NewDay(Database& db, std::uint64_t record, bool dryRun, std::ostream& out) {
  if (record == 0) {
    NewDayInRuns(db, 0, MaxRecordCount, dryRun, out);
    return {};
  }
  if (std::optional<std::string> beyond = BeyondReach(PlayerEditor.fileName, record)) return {*beyond};
  // One record is a run of one, held and written as any other.
  if (NewDayInRuns(db, record - 1, record, dryRun, out) == 0) return {NotThere(PlayerEditor.fileName, record, CountPlayers(db))};
  return {};
}

}  // namespace zv
