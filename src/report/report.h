// What a sysop's scripts get without the full-screen program: a health check
// of both data files and an export of one of them. Both only read, each batch
// of records under the lock file as the editors read them, so game nodes may
// run meanwhile. A file that cannot be read ends them with its RuntimeError.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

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

// The text a name shows, in UTF-8: its colour codes taken out as the search
// takes them out before it compares.
std::string ShownName(const std::string& stored);

}  // namespace zv
