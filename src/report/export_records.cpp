#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "console/color_text.h"
#include "console/utilities.h"
#include "corpse/corpse_fields.h"
#include "platform/cp437.h"
#include "platform/interrupts.h"
#include "player/player_fields.h"
#include "report/report.h"

namespace zv {
namespace {

// A value of an exported record.
using Value = std::variant<std::int64_t, bool, std::string>;

// The columns of an export: "record", the record's position counted from 1,
// then each field of the editor's table in file order under its name, a
// name twice, as stored and as shown ("<name>_shown").
template <class Row>
std::vector<std::string> ColumnNames(const std::vector<const Row*>& rows) {
  std::vector<std::string> names{"record"};
  for (const Row* row : rows) {
    names.emplace_back(row->name);
    if (row->kind == FieldKind::Name) names.push_back(std::string(row->name) + "_shown");
  }
  return names;
}

template <class Record, class Row>
std::vector<Value> ValuesOf(std::uint64_t index, const Record& r, const std::vector<const Row*>& rows) {
  std::vector<Value> values{static_cast<std::int64_t>(index + 1)};
  for (const Row* row : rows) {
    switch (row->kind) {
      case FieldKind::Name: {
        const std::string stored = FieldText(r, row->member);
        values.emplace_back(Cp437ToUtf8(stored));
        values.emplace_back(ShownName(stored));
        break;
      }
      case FieldKind::Number:
        values.emplace_back(std::int64_t{FieldNumber(r, row->member)});
        break;
      case FieldKind::Flag:
        // Any byte but 0 is true, as the screen shows it.
        values.emplace_back(FieldNumber(r, row->member) != 0);
        break;
    }
  }
  return values;
}

void WriteJsonLine(std::ostream& out, const std::vector<std::string>& names, const std::vector<Value>& values) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i < names.size(); ++i) std::visit([&](const auto& v) { object[names[i]] = v; }, values[i]);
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

// Names come from players. A spreadsheet takes a cell that begins with one
// of these for a formula, so such a text gets an apostrophe before it, which
// the spreadsheet shows as text. Numbers keep their minus sign.
std::string NotAFormula(const std::string& text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) return "'" + text;
  return text;
}

std::string CsvText(const Value& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  return CsvField(NotAFormula(std::get<std::string>(value)));
}

template <class Record, class Row, std::size_t N>
void Export(Database& db, RecordBatch<Record> (*read)(Database&, std::uint64_t, std::size_t),
            const std::array<Row, N>& fields, ExportFormat format, std::ostream& out) {
  const std::vector<const Row*> rows = InFileOrder(fields);
  const std::vector<std::string> names = ColumnNames(rows);
  if (format == ExportFormat::Csv) {
    // Also for a file without records, so that a script always finds its columns.
    for (std::size_t i = 0; i < names.size(); ++i) out << (i == 0 ? "" : ",") << names[i];
    out << "\r\n";
  }
  std::uint64_t next = 0;
  for (;;) {
    ThrowIfTerminating();
    const RecordBatch<Record> batch = read(db, next, RecordBatchSize);
    if (batch.records.empty()) break;
    for (const Record& r : batch.records) {
      const std::vector<Value> values = ValuesOf(next++, r, rows);
      if (format == ExportFormat::JsonLines) {
        WriteJsonLine(out, names, values);
        continue;
      }
      for (std::size_t i = 0; i < values.size(); ++i) out << (i == 0 ? "" : ",") << CsvText(values[i]);
      out << "\r\n";
    }
  }
}

}  // namespace

std::string ShownName(const std::string& stored) { return Cp437ToUtf8(StripCodes(stored, true)); }

void ExportRecords(Database& db, ExportFile file, ExportFormat format, std::ostream& out) {
  if (file == ExportFile::Players) {
    Export(db, ReadPlayerBatch, PlayerFieldTable, format, out);
    return;
  }
  // Before the first desecration there is no VARKCORP.DAT, and so no corpse.
  auto readCorpses = [](Database& d, std::uint64_t first, std::size_t most) {
    if (!FileExists(ResolveCorpseFileName(d.DatabasePath))) return RecordBatch<CorpseRecord>{};
    return ReadCorpseBatch(d, first, most);
  };
  Export(db, +readCorpses, CorpseFieldTable, format, out);
}

}  // namespace zv
