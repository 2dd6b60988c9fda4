#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "console/color_text.h"
#include "console/utilities.h"
#include "platform/cp437.h"
#include "platform/interrupts.h"
#include "report/report.h"

namespace zv {
namespace {

// One field of an exported record: its name and its value.
using Value = std::variant<std::int64_t, bool, std::string>;
using Row = std::vector<std::pair<const char*, Value>>;

std::string StoredName(const std::string& stored) { return Cp437ToUtf8(stored); }

template <std::size_t N>
void AddName(Row& row, const char* stored, const char* shown, const CountedString<N>& name) {
  row.emplace_back(stored, StoredName(name.Text()));
  row.emplace_back(shown, ShownName(name.Text()));
}

Row RowOf(std::uint64_t index, const PlayerRecord& r) {
  Row row{{"record", static_cast<std::int64_t>(index + 1)}};
  AddName(row, "real_name", "real_name_shown", r.RealName);
  AddName(row, "karn_name", "karn_name_shown", r.KarnName);
  row.insert(row.end(), {{"karn_player_number", std::int64_t{r.KarnPlayerNumber}},
                         {"visits_today", std::int64_t{r.VisitsToday}},
                         {"wisdom_points", std::int64_t{r.WisdomPoints}},
                         {"max_hit_points", std::int64_t{r.MaxHitPoints}},
                         {"strength_points", std::int64_t{r.StrengthPoints}},
                         {"defense_points", std::int64_t{r.DefensePoints}},
                         {"charm_points", std::int64_t{r.CharmPoints}},
                         {"gems_stolen", std::int64_t{r.GemsStolen}},
                         {"kids_killed", std::int64_t{r.KidsKilled}},
                         {"horse_kills", std::int64_t{r.HorseKills}},
                         {"warrior_kills", std::int64_t{r.WarriorKills}},
                         {"attacks_today", std::int64_t{r.AttacksToday}},
                         {"rescued_by_fairy", r.RescuedByFairy != 0}});
  return row;
}

Row RowOf(std::uint64_t index, const CorpseRecord& r) {
  Row row{{"record", static_cast<std::int64_t>(index + 1)},
          {"corpse_record_number", std::int64_t{r.CorpseRecordNumber}}};
  AddName(row, "real_name", "real_name_shown", r.RealName);
  AddName(row, "karn_name", "karn_name_shown", r.KarnName);
  row.emplace_back("desecrations", std::int64_t{r.Desecrations});
  return row;
}

void WriteJsonLine(std::ostream& out, const Row& row) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [name, value] : row) std::visit([&, n = name](const auto& v) { object[n] = v; }, value);
  out << object.dump() << '\n';
}

// RFC 4180: a field holding a comma, a quote or a line break is quoted, its
// quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string CsvText(const Value& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  return CsvField(std::get<std::string>(value));
}

template <class Record>
void Export(Database& db, RecordBatch<Record> (*read)(Database&, std::uint64_t, std::size_t), ExportFormat format,
            std::ostream& out) {
  if (format == ExportFormat::Csv) {
    // Also for a file without records, so that a script always finds its columns.
    std::string header;
    for (const auto& field : RowOf(0, Record{})) header += (header.empty() ? "" : ",") + std::string(field.first);
    out << header << "\r\n";
  }
  std::uint64_t next = 0;
  for (;;) {
    ThrowIfTerminating();
    const RecordBatch<Record> batch = read(db, next, RecordBatchSize);
    if (batch.records.empty()) break;
    for (const Record& r : batch.records) {
      const Row row = RowOf(next++, r);
      if (format == ExportFormat::JsonLines) {
        WriteJsonLine(out, row);
        continue;
      }
      for (std::size_t i = 0; i < row.size(); ++i) out << (i == 0 ? "" : ",") << CsvText(row[i].second);
      out << "\r\n";
    }
  }
}

}  // namespace

std::string ShownName(const std::string& stored) { return Cp437ToUtf8(StripCodes(stored, true)); }

void ExportRecords(Database& db, ExportFile file, ExportFormat format, std::ostream& out) {
  if (file == ExportFile::Players) {
    Export(db, ReadPlayerBatch, format, out);
    return;
  }
  // Before the first desecration there is no VARKCORP.DAT, and so no corpse.
  auto readCorpses = [](Database& d, std::uint64_t first, std::size_t most) {
    if (!FileExists(ResolveCorpseFileName(d.DatabasePath))) return RecordBatch<CorpseRecord>{};
    return ReadCorpseBatch(d, first, most);
  };
  Export(db, +readCorpses, format, out);
}

}  // namespace zv
