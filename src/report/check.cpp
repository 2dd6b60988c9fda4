#include <string>

#include "console/utilities.h"
#include "platform/interrupts.h"
#include "platform/locale_text.h"
#include "report/report.h"

namespace zv {
namespace {

// The highest values the editors' dialogs accept where the format stores more.
constexpr int HighestKarnPlayerNumber = 160;
constexpr int HighestDesecrations = 25;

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

template <std::size_t N>
void CheckName(Findings& f, std::uint64_t index, const char* field, const CountedString<N>& name) {
  if (name.length > N)
    f.Add(index, std::string(field) + ": length " + std::to_string(name.length) + " is more than its " +
                     std::to_string(N) + " characters");
}

// Both records hold the two names.
template <class Record>
void CheckNames(Findings& f, std::uint64_t index, const Record& r) {
  CheckName(f, index, "real_name", r.RealName);
  CheckName(f, index, "karn_name", r.KarnName);
}

void CheckRecord(Findings& f, std::uint64_t index, const PlayerRecord& r) {
  CheckNames(f, index, r);
  if (r.KarnPlayerNumber > HighestKarnPlayerNumber)
    f.Add(index, "karn_player_number: " + std::to_string(r.KarnPlayerNumber) + " is above " +
                     std::to_string(HighestKarnPlayerNumber));
  if (r.RescuedByFairy > 1)
    f.Add(index, "rescued_by_fairy: " + std::to_string(r.RescuedByFairy) + " is neither 0 nor 1");
}

void CheckRecord(Findings& f, std::uint64_t index, const CorpseRecord& r) {
  CheckNames(f, index, r);
  if (r.Desecrations > HighestDesecrations)
    f.Add(index, "desecrations: " + std::to_string(r.Desecrations) + " is outside 0 to " +
                     std::to_string(HighestDesecrations));
}

std::string Records(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " record" : " records"); }

// Checks each record of one file, then what lies past them. Returns the
// records read.
template <class Record>
std::uint64_t CheckRecords(Database& db, RecordBatch<Record> (*read)(Database&, std::uint64_t, std::size_t),
                           Findings& f) {
  std::uint64_t next = 0;
  RecordBatch<Record> batch;
  do {
    ThrowIfTerminating();
    batch = read(db, next, RecordBatchSize);
    for (const Record& r : batch.records) CheckRecord(f, next++, r);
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
  Findings players{out, "VARKPLAY.DAT"};
  Findings corpses{out, "VARKCORP.DAT"};
  std::string playerSummary = "no file";
  std::string corpseSummary = "no file";

  const std::string playerFile = ResolvePlayerFileName(db.DatabasePath);
  if (FileExists(playerFile)) {
    playerSummary = Records(CheckRecords(db, ReadPlayerBatch, players));
  } else {
    out << players.file << " is missing: no file " << EscapeForTerminal(playerFile) << '\n';
    ++players.count;
  }
  const std::string corpseFile = ResolveCorpseFileName(db.DatabasePath);
  if (FileExists(corpseFile)) {
    corpseSummary = Records(CheckRecords(db, ReadCorpseBatch, corpses));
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
