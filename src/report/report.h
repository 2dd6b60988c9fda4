// What a sysop's scripts get without the full-screen program: a health check
// of both data files, an export of one of them, and the editors' edits and
// New Day. The check and the export only read, each batch of records under
// the lock file as the editors read them, so game nodes may run meanwhile;
// the edits write as the editors write. A file that cannot be read or
// written ends them with its RuntimeError.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "data/database.h"

namespace zv {

// Checks VARKPLAY.DAT and VARKCORP.DAT in db.DatabasePath and writes one
// line per finding, then a summary line (when quiet, the findings alone):
// each field against what its editor stores there, as the field tables say,
// and what lies past the records. Returns 0 when nothing was found, 1 when
// something was.
int CheckDataFiles(Database& db, std::ostream& out, bool quiet = false);

enum class ExportFile { Players, Corpses };
enum class ExportFormat { JsonLines, Csv };

// Writes every record of the file, in file order: one JSON object per line,
// or CSV (RFC 4180, CRLF line ends) after a header row. The columns are the
// fields of the editor's field table under their names, the same in both;
// in CSV a name a spreadsheet would take for a formula gets an apostrophe
// before it. A missing VARKPLAY.DAT is a run-time error, as in the editors;
// a missing VARKCORP.DAT holds no records (the game writes it at the first
// desecration).
void ExportRecords(Database& db, ExportFile file, ExportFormat format, std::ostream& out);

// What a script's edit said on out, one line for each field it set or
// changed, in the fields' names and values as the export gives them (a name
// as a JSON string, a flag as true or false), the old value as the file held
// it at the write:
//   VARKPLAY.DAT record 12 wisdom_points: 1000 -> 5000
// Each function below returns why it wrote nothing (a record past the end, a
// field it may not set, a value its dialog refuses), one text each, which
// may quote what the script gave: escape them before they reach a terminal.
using Refusals = std::vector<std::string>;

// Sets fields of one record (counted from 1) to the values of assignments
// ("FIELD=VALUE", as the export names the field and writes the value): only
// fields the editor lets the sysop edit (karn_player_number with debug
// only), each value checked as that field's dialog checks it, all of them
// before anything is read. The fields are written in one lock hold by the
// editor's write, each whatever the record held (a command means what it
// says), and no other field. With dryRun the lines say what would be set,
// and nothing is written.
Refusals SetFields(Database& db, ExportFile file, std::uint64_t record, const std::vector<std::string>& assignments,
                   bool debug, bool dryRun, std::ostream& out);

// The editor's New Day for one player record (counted from 1), or for every
// record up to the 65,535th when record is 0: its rule is applied to each
// record as the file holds it at the write, only the bytes it changes are
// written, and each field it changes gets its line. The records go in runs
// of up to 1,024 (one record: a run of one), each run read and written in
// one lock hold; the lines of a run go out, flushed, once its
// hold has ended, so those printed are always those of the records written.
// A terminating signal ends it between two holds, or in a hold's wait
// before its run is read (zv::Terminated). With
// dryRun the lines say what would change, and nothing is written.
Refusals NewDay(Database& db, std::uint64_t record, bool dryRun, std::ostream& out);

// The text a name shows, in UTF-8: its colour codes taken out as the search
// takes them out before it compares.
std::string ShownName(const std::string& stored);

}  // namespace zv
