// The editors' field tables are the one description of each field: every
// field of a record has its row and its name, the manual lists every field
// as the tables give it, and a value a script gives is read by the rules of
// the field's dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "corpse/corpse_fields.h"
#include "platform/cp437.h"
#include "player/player_fields.h"

namespace zv {
namespace {

struct PlayerTable {
  using Record = PlayerRecord;
  static constexpr const char* file = "VARKPLAY.DAT";
  static const auto& Rows() { return PlayerFieldTable; }
};

struct CorpseTable {
  using Record = CorpseRecord;
  static constexpr const char* file = "VARKCORP.DAT";
  static const auto& Rows() { return CorpseFieldTable; }
};

template <class Table>
class FieldTable : public ::testing::Test {};
using Tables = ::testing::Types<PlayerTable, CorpseTable>;
TYPED_TEST_SUITE(FieldTable, Tables);

template <class Row>
bool NamesAField(const Row& row) {
  return std::visit([](auto member) { return member != nullptr; }, row.member);
}

// Lower-case words joined by "_".
bool IsSnakeCase(const std::string& name) {
  if (name.empty() || name.front() == '_' || name.back() == '_') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  return name.find("__") == std::string::npos;
}

// The export's columns: "record", then each field under its name, a name
// twice (as stored and "_shown").
template <class Table>
std::vector<std::string> Columns() {
  std::vector<std::string> columns{"record"};
  for (const auto* row : InFileOrder(Table::Rows())) {
    columns.emplace_back(row->name);
    if (row->kind == FieldKind::Name) columns.push_back(std::string(row->name) + "_shown");
  }
  return columns;
}

// A new field added to a record and not to its editor's table, or added
// without its name, fails here: so the export, --check and New Day cannot
// miss it.
TYPED_TEST(FieldTable, EveryFieldOfTheRecordHasExactlyOneRowWithAName) {
  using Record = typename TypeParam::Record;
  std::vector<int> rowsOfField(FieldCount<Record>(), 0);
  for (const auto& row : TypeParam::Rows()) {
    ASSERT_TRUE(NamesAField(row)) << "the row of key " << row.key << " names no field of the record";
    const FieldSet bit = FieldBitOf(row.member);
    ASSERT_EQ(std::popcount(bit), 1) << "key " << row.key;
    ++rowsOfField[static_cast<std::size_t>(std::countr_zero(bit))];
    ASSERT_NE(row.name, nullptr) << "key " << row.key;
    EXPECT_TRUE(IsSnakeCase(row.name)) << row.name;
  }
  for (std::size_t i = 0; i < rowsOfField.size(); ++i)
    EXPECT_EQ(rowsOfField[i], 1) << "field " << i << " of the record (in file order) has " << rowsOfField[i]
                                 << " rows in the editor's table";
  const std::vector<std::string> columns = Columns<TypeParam>();
  EXPECT_EQ(std::set<std::string>(columns.begin(), columns.end()).size(), columns.size()) << "a name twice";
}

// What a row says of its field agrees with the field's type, and each rule
// the row gives can be applied.
TYPED_TEST(FieldTable, EachRowAgreesWithItsFieldsType) {
  std::vector<int> steps;
  for (const auto& row : TypeParam::Rows()) {
    std::visit(
        [&](auto member) {
          using T = typename MemberPointee<decltype(member)>::type;
          if constexpr (IsCountedString<T>::value) {
            EXPECT_EQ(row.kind, FieldKind::Name) << row.name;
            EXPECT_EQ(row.reset.step, 0) << row.name << ": a reset of a name";
          } else {
            EXPECT_NE(row.kind, FieldKind::Name) << row.name;
            if (row.kind == FieldKind::Flag) {
              EXPECT_TRUE((std::is_same_v<T, std::uint8_t>)) << row.name;
            }
            // A number edited in a dialog: its range fits the field, so what
            // the dialog accepts is stored without loss.
            if (row.kind == FieldKind::Number && row.editing != Editing::DisplayOnly) {
              ASSERT_NE(row.dialog.title, nullptr) << row.name;
              EXPECT_LE(row.dialog.minimum, row.dialog.maximum) << row.name;
              EXPECT_GE(row.dialog.minimum, std::numeric_limits<T>::min()) << row.name;
              EXPECT_LE(row.dialog.maximum, std::numeric_limits<T>::max()) << row.name;
            }
          }
        },
        row.member);
    if (row.editing == Editing::DisplayOnly) {
      EXPECT_EQ(row.dialog.title, nullptr) << row.name;
    }
    if (row.kind == FieldKind::Flag) {
      EXPECT_EQ(row.dialog.title, nullptr) << row.name << ": toggled, not typed";
    }
    if (row.reset.step != 0) steps.push_back(row.reset.step);
  }
  std::sort(steps.begin(), steps.end());
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], static_cast<int>(i + 1)) << "the reset's order";
}

// --- The manual -------------------------------------------------------------

std::string Manual() {
  std::ifstream in(ZEROVIRO_MANUAL);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A number as the manual's source writes it, its minus sign escaped.
std::string Roff(std::int64_t n) { return (n < 0 ? "\\-" : "") + std::to_string(n < 0 ? -n : n); }

// The manual's line for each column of a file's export, from its table.
template <class Table>
std::vector<std::string> ManualEntries() {
  std::vector<std::string> entries{".TP", ".B record", "number, the record's place in the file, counted from 1"};
  for (const auto* row : InFileOrder(Table::Rows())) {
    const FieldLimits limits = LimitsOf(*row);
    const std::string displayOnly = row->editing == Editing::DisplayOnly ? "; display-only in the editor" : "";
    std::string text;
    switch (row->kind) {
      case FieldKind::Name:
        text = "text of up to " + std::to_string(limits.capacity) + " characters as stored, colour codes included" +
               displayOnly;
        break;
      case FieldKind::Flag:
        text = "true or false (true for any stored byte but 0); the editor stores 0 or 1";
        break;
      case FieldKind::Number: {
        std::visit(
            [&](auto member) {
              using T = typename MemberPointee<decltype(member)>::type;
              if constexpr (std::is_integral_v<T>)
                text = "number, " + Roff(std::numeric_limits<T>::min()) + " to " + Roff(std::numeric_limits<T>::max()) +
                       " as stored";
            },
            row->member);
        if (row->editing == Editing::DisplayOnly)
          text += displayOnly;
        else
          text += "; the editor takes " + Roff(limits.minimum) + " to " + Roff(limits.maximum) +
                  (row->editing == Editing::DebugOnly ? " (with /DEBUG only)" : "");
        break;
      }
    }
    entries.insert(entries.end(), {".TP", ".B " + std::string(row->name), text});
    if (row->kind == FieldKind::Name)
      entries.insert(entries.end(), {".TP", ".B " + std::string(row->name) + "_shown",
                                     "the same text as shown, colour codes taken out"});
  }
  return entries;
}

// The lines of the manual's subsection ".SS <title>", up to the next heading.
std::vector<std::string> Subsection(const std::string& manual, const std::string& title) {
  std::vector<std::string> lines;
  std::istringstream in(manual.substr(manual.find(".SH EXPORT FIELDS")));
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".SS ") || line.starts_with(".SH ")) {
      if (inside) break;
      inside = line == ".SS " + title;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

// Scripts depend on the export's fields: the manual lists each of them, in
// the export's order, with its type and ranges as the field table gives them.
TYPED_TEST(FieldTable, TheManualListsEveryFieldOfTheExportAsTheTableGivesIt) {
  const std::string manual = Manual();
  ASSERT_NE(manual.find(".SH EXPORT FIELDS"), std::string::npos);
  EXPECT_EQ(Subsection(manual, TypeParam::file), ManualEntries<TypeParam>());
}

// The bytes whose glyph in the export is not what a plain code page 437
// conversion gives (a control character there).
TEST(ManualCharacters, EachByteThatBecomesAGlyphInsteadOfAControlCharacterIsListed) {
  const std::string manual = Manual();
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
  EXPECT_NE(manual.find("0x00 becomes a blank\n(U+0020)"), std::string::npos);
  for (int byte = 1; byte < 0x80; ++byte) {
    if (byte >= 0x20 && byte != 0x7F) continue;
    const auto glyph = static_cast<unsigned>(Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    char entry[48];
    std::snprintf(entry, sizeof entry, "0x%02X U+%04X \\[u%04X]", static_cast<unsigned>(byte), glyph, glyph);
    EXPECT_NE(manual.find(entry), std::string::npos) << entry;
  }
  // ... and no other byte: 0x00 and the 32 glyphs.
  std::size_t glyphs = 0;
  for (std::size_t at = manual.find(" \\[u"); at != std::string::npos; at = manual.find(" \\[u", at + 1)) ++glyphs;
  EXPECT_EQ(1 + glyphs, 33u);
  EXPECT_NE(manual.find("in 33 byte values"), std::string::npos);
}

// --- Values a script gives ----------------------------------------------------

struct ValueCase {
  const char* file;
  const char* field;
  const char* typed;
  const char* refusal;  // "" when the value is taken
  std::int32_t number = 0;
  const char* text = "";  // a name taken, in CP437
};

const ValueCase kValues[] = {
    {"VARKPLAY.DAT", "visits_today", "10", "", 10},
    {"VARKPLAY.DAT", "visits_today", "0", "", 0},
    {"VARKPLAY.DAT", "visits_today", "11", "11 is outside 0 to 10"},
    {"VARKPLAY.DAT", "visits_today", "-1", "-1 is outside 0 to 10"},
    {"VARKPLAY.DAT", "visits_today", "255", "255 is outside 0 to 10"},
    // What the number dialog takes as a whole number, and what it does not.
    {"VARKPLAY.DAT", "visits_today", "1e1", "", 10},
    {"VARKPLAY.DAT", "visits_today", "7.0", "", 7},
    {"VARKPLAY.DAT", "visits_today", "1.5", "\"1.5\" is not a whole number"},
    {"VARKPLAY.DAT", "visits_today", "", "\"\" is not a whole number"},
    {"VARKPLAY.DAT", "visits_today", "+5", "\"+5\" is not a whole number"},
    {"VARKPLAY.DAT", "visits_today", " 5", "\" 5\" is not a whole number"},
    {"VARKPLAY.DAT", "visits_today", "99999999999", "99999999999 is outside 0 to 10"},
    {"VARKPLAY.DAT", "wisdom_points", "500000000", "", 500000000},
    {"VARKPLAY.DAT", "wisdom_points", "-5", "-5 is outside 0 to 500000000"},
    {"VARKPLAY.DAT", "wisdom_points", "-99999999999", "-99999999999 is outside 0 to 500000000"},
    {"VARKPLAY.DAT", "strength_points", "-8000", "", -8000},
    {"VARKPLAY.DAT", "strength_points", "-8001", "-8001 is outside -8000 to 32000"},
    {"VARKPLAY.DAT", "gems_stolen", "-5", "-5 is outside 0 to 32000"},
    {"VARKPLAY.DAT", "attacks_today", "32001", "32001 is outside 0 to 32000"},
    {"VARKPLAY.DAT", "karn_player_number", "160", "", 160},
    {"VARKPLAY.DAT", "karn_player_number", "161", "161 is above 160"},
    {"VARKPLAY.DAT", "rescued_by_fairy", "true", "", 1},
    {"VARKPLAY.DAT", "rescued_by_fairy", "1", "", 1},
    {"VARKPLAY.DAT", "rescued_by_fairy", "false", "", 0},
    {"VARKPLAY.DAT", "rescued_by_fairy", "0", "", 0},
    {"VARKPLAY.DAT", "rescued_by_fairy", "2", "\"2\" is neither true nor false"},
    {"VARKPLAY.DAT", "rescued_by_fairy", "yes", "\"yes\" is neither true nor false"},
    // Names come in UTF-8, as the export writes them, and are stored in CP437.
    {"VARKPLAY.DAT", "karn_name", "Zo\xC3\xAB `$Gold", "", 0, "Zo\x89 `$Gold"},
    {"VARKPLAY.DAT", "karn_name", "", "", 0, ""},
    {"VARKPLAY.DAT", "karn_name", "12345678901234567890", "", 0, "12345678901234567890"},
    {"VARKPLAY.DAT", "karn_name", "123456789012345678901", "length 21 is more than its 20 characters"},
    {"VARKPLAY.DAT", "karn_name",
     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
     "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
     "", 0, "\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82"},
    {"VARKPLAY.DAT", "real_name", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
     "length 51 is more than its 50 characters"},
    {"VARKPLAY.DAT", "real_name", "Euro \xE2\x82\xAC", "U+20AC is not a character the name can hold"},
    {"VARKPLAY.DAT", "real_name", "Tab\there", "U+0009 is not a character the name can hold"},
    // The glyph of a control byte is not typed in a name either.
    {"VARKPLAY.DAT", "real_name", "\xE2\x98\xBA", "U+263A is not a character the name can hold"},
    {"VARKPLAY.DAT", "real_name", "Cut \xC3", "the text is not UTF-8"},
    {"VARKCORP.DAT", "desecrations", "25", "", 25},
    {"VARKCORP.DAT", "desecrations", "26", "26 is outside 0 to 25"},
    {"VARKCORP.DAT", "karn_name", "Wraith", "", 0, "Wraith"},
    // Not one the editor edits (a script may not set it), so any value of its type.
    {"VARKCORP.DAT", "corpse_record_number", "255", "", 255},
    {"VARKCORP.DAT", "corpse_record_number", "256", "256 is outside 0 to 255"},
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.file << ' ' << c.field << "=\"" << c.typed << '"'; }

class FieldValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FieldValues, AreReadByTheRulesOfTheFieldsDialog) {
  const ValueCase& c = GetParam();
  FieldValue value;
  if (std::string(c.file) == "VARKPLAY.DAT") {
    const PlayerField* field = FindPlayerFieldNamed(c.field);
    ASSERT_NE(field, nullptr) << c.field;
    value = ReadFieldValue(*field, c.typed);
  } else {
    const CorpseField* field = FindCorpseFieldNamed(c.field);
    ASSERT_NE(field, nullptr) << c.field;
    value = ReadFieldValue(*field, c.typed);
  }
  EXPECT_EQ(value.refusal, c.refusal);
  if (value.refusal.empty()) {
    EXPECT_EQ(value.number, c.number);
    EXPECT_EQ(value.text, c.text);
  }
}

std::string ValueCaseName(const ::testing::TestParamInfo<ValueCase>& info) {
  return std::to_string(info.index) + "_" + info.param.field;
}
INSTANTIATE_TEST_SUITE_P(Cases, FieldValues, ::testing::ValuesIn(kValues), ValueCaseName);

TEST(FieldNames, FindTheFieldsTheExportNamesAndNoOtherColumn) {
  EXPECT_EQ(FindPlayerFieldNamed("wisdom_points"), FindPlayerField('5'));
  EXPECT_EQ(FindCorpseFieldNamed("desecrations"), FindCorpseField('N'));
  for (const char* name : {"record", "real_name_shown", "Wisdom_Points", "wisdom", ""}) {
    EXPECT_EQ(FindPlayerFieldNamed(name), nullptr) << name;
    EXPECT_EQ(FindCorpseFieldNamed(name), nullptr) << name;
  }
}

// A script may set what the editor lets the sysop edit: the KARN Player #
// only in debug mode, the corpse's own number and real name never.
TEST(FieldNames, AScriptMaySetWhatTheEditorEdits) {
  struct Case {
    const char* field;
    bool players;
    bool plain;
    bool debug;
  };
  const Case cases[] = {
      {"real_name", true, true, true},           {"karn_name", true, true, true},
      {"karn_player_number", true, false, true}, {"wisdom_points", true, true, true},
      {"rescued_by_fairy", true, true, true},    {"corpse_record_number", false, false, false},
      {"real_name", false, false, false},        {"karn_name", false, true, true},
      {"desecrations", false, true, true},
  };
  for (const Case& c : cases) {
    if (c.players) {
      EXPECT_EQ(SysopMaySet(*FindPlayerFieldNamed(c.field), false), c.plain) << "players " << c.field;
      EXPECT_EQ(SysopMaySet(*FindPlayerFieldNamed(c.field), true), c.debug) << "players " << c.field;
    } else {
      EXPECT_EQ(SysopMaySet(*FindCorpseFieldNamed(c.field), false), c.plain) << "corpses " << c.field;
      EXPECT_EQ(SysopMaySet(*FindCorpseFieldNamed(c.field), true), c.debug) << "corpses " << c.field;
    }
  }
}

// A value taken is stored as the field's dialog stores its result: a number
// is set even when it equals the one stored; a name equal to the stored text
// leaves the field as it is (a length byte above its capacity too).
TEST(FieldValues, AreStoredAsTheDialogStoresThem) {
  PlayerRecord r;
  r.WisdomPoints = 1000;
  const PlayerField& wisdom = *FindPlayerFieldNamed("wisdom_points");
  EXPECT_TRUE(StoreFieldValue(r, wisdom, ReadFieldValue(wisdom, "1000")));
  EXPECT_TRUE(StoreFieldValue(r, wisdom, ReadFieldValue(wisdom, "5000")));
  EXPECT_EQ(r.WisdomPoints, 5000);

  const PlayerField& name = *FindPlayerFieldNamed("karn_name");
  EXPECT_TRUE(StoreFieldValue(r, name, ReadFieldValue(name, "Zo\xC3\xAB")));
  EXPECT_EQ(r.KarnName.Text(), "Zo\x89");
  r.KarnName.SetText("Zo\x89" + std::string(17, 'x'));
  r.KarnName.length = 30;
  const PlayerRecord before = r;
  EXPECT_FALSE(StoreFieldValue(r, name, ReadFieldValue(name, Cp437ToUtf8(r.KarnName.Text()))));
  EXPECT_EQ(r, before);

  const PlayerField& fairy = *FindPlayerFieldNamed("rescued_by_fairy");
  EXPECT_TRUE(StoreFieldValue(r, fairy, ReadFieldValue(fairy, "true")));
  EXPECT_EQ(r.RescuedByFairy, 1);
}

}  // namespace
}  // namespace zv
