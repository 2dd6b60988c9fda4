// The pieces both record editors share: stepping through the file with
// wrap-around, the name search, writing a change and showing what was
// written, the notices that pause, and the command loop. What differs
// between the editors (file, screen, texts, titles) comes in an Editor.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/program.h"

namespace zv {

// The two names a search compares, of the record it has just read.
struct SearchNames {
  std::string karnName;
  std::string realName;
};

// The names of a run of records read together, and the file's count as that
// read saw it.
struct SearchBatch {
  std::uint16_t count = 0;
  std::vector<SearchNames> names;  // of the records from the first asked for on
};

template <class Record>
SearchBatch SearchBatchOf(const RecordBatch<Record>& batch) {
  SearchBatch names{batch.Count(), {}};
  names.names.reserve(batch.records.size());
  for (const Record& r : batch.records) names.names.push_back({r.KarnName.Text(), r.RealName.Text()});
  return names;
}

// One editor's record file and screen. Built with designated initializers,
// so that no two slots of the same type can change places unseen.
struct Editor {
  const char* fileName;             // "VARKPLAY.DAT", as the notices name it
  std::uint16_t Database::*index;   // the current record's index
  std::string (*resolveFileName)(const std::string& databasePath);
  std::uint16_t (*count)(Database&);
  bool (*readCurrent)(Database&);  // false: the file holds no record
  bool (*writeCurrent)(Database&);  // false: the record is no longer there
  SearchBatch (*readSearchBatch)(Database&, std::uint16_t first);  // one lock hold
  const char* searchTitle;
  const char* searchErrorTitle;
  void (*drawScreen)(Program&);
};

// Whether the editor goes on after a command.
enum class After { Stay, FileEmptied };

// The row the notices start on.
inline constexpr int NoticeRow = 24;

// A command key besides the field keys: its key, its label in the command
// lines (with its colour codes), and what it does.
struct Command {
  char key;
  const char* label;
  After (*action)(Program&);
};

// Where an editor's command lines stand: its commands two to a row from
// firstRow, at leftColumn and rightColumn, then a blank row and the line
// that tells of "Q" at leftColumn.
struct CommandLines {
  int leftColumn;
  int rightColumn;
  int firstRow;
  const char* quitLine;
};

// The command keys of a field table, in its order.
template <class FieldTable>
std::string FieldKeys(const FieldTable& fields) {
  std::string keys;
  for (const auto& field : fields) keys += field.key;
  return keys;
}

// The keys an editor takes: its field keys, "Q", then its commands' keys.
std::string AllowedKeys(std::string_view fieldKeys, std::span<const Command> commands);

// Draws the command lines from where the fields and notes end.
void DrawCommandLines(Machine& m, const CommandLines& lines, std::span<const Command> commands);

// The record after and before index in a file of count records: the last is
// followed by the first and the first preceded by the last.
std::uint16_t NextIndex(std::uint16_t index, std::uint16_t count);
std::uint16_t PreviousIndex(std::uint16_t index, std::uint16_t count);

// The header's "1 of 12", one-based, in its colours.
std::string RecordNumberText(std::uint16_t index, std::uint16_t count);

// Reads the current record (an index past the end comes to the last record)
// and draws the screen.
After ReloadCurrent(Program& p, const Editor& e);

// "]" and "[": the count is taken anew each time, so a record a game node has
// appended is reached and a shrunk file is never read past its end.
enum class Step { Next, Previous };
After StepRecord(Program& p, const Editor& e, Step step);

// Writes the current record. When it has been written, showWritten brings
// the screen up to the record as written (the merge may have brought in
// values a game node changed meanwhile). When the record is no longer in
// the file, says so, then shows the record the index now comes to.
After WriteThenShow(Program& p, const Editor& e, const std::function<void()>& showWritten);

// "X": asks for all or part of a name and offers each record whose KarnName
// (with its colour codes) or RealName (without them) holds it, ignoring the
// case of a-z; the first one accepted becomes the current record.
After SearchByName(Program& p, const Editor& e);

// Writes lines from column, row 24 (each ends its line, so the later ones
// push the screen up) and waits three seconds.
void NoticeThenPause(Machine& m, int column, std::initializer_list<std::string_view> lines);
// The same from wherever the cursor stands.
void MoreNoticeThenPause(Machine& m, std::initializer_list<std::string_view> lines);

// Reads keys until "Q": a field key goes to editField, any other key of the
// set to its command. Returns false when the editor ended because the file
// became empty, after saying so.
bool RunCommands(Program& p, const Editor& e, std::string_view fieldKeys, After (*editField)(Program&, char key),
                 std::span<const Command> commands);

}  // namespace zv
