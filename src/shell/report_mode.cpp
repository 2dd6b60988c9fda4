#include <optional>
#include <ostream>

#include "console/utilities.h"
#include "data/config_file.h"
#include "data/runtime_error.h"
#include "platform/interrupts.h"
#include "platform/locale_text.h"
#include "report/report.h"
#include "shell/shell.h"

namespace zv {
namespace {

struct ReportRequest {
  bool check = false;
  ExportFile file = ExportFile::Players;
  ExportFormat format = ExportFormat::JsonLines;
};

// "--check" alone, or "--export" with one file and at most one format, in
// any order after it.
std::optional<ReportRequest> ParseReportArguments(const std::vector<std::string>& arguments) {
  ReportRequest request;
  if (arguments[0] == "--check") {
    request.check = true;
    return arguments.size() == 1 ? std::optional(request) : std::nullopt;
  }
  bool fileGiven = false, formatGiven = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if ((a == "players" || a == "corpses") && !fileGiven) {
      request.file = a == "players" ? ExportFile::Players : ExportFile::Corpses;
      fileGiven = true;
    } else if ((a == "--format=json" || a == "--format=csv") && !formatGiven) {
      request.format = a == "--format=json" ? ExportFormat::JsonLines : ExportFormat::Csv;
      formatGiven = true;
    } else {
      return std::nullopt;
    }
  }
  return fileGiven ? std::optional(request) : std::nullopt;
}

}  // namespace

const char* const UsageText =
    "Usage: zeroviro [/DEBUG]\n"
    "       zeroviro --check\n"
    "       zeroviro --export players|corpses [--format=json|csv]\n"
    "       zeroviro --help | --version\n"
    "\n"
    "Full-screen editor for the Varkhund II player database (VARKPLAY.DAT) and\n"
    "desecrations database (VARKCORP.DAT), safe to use while game nodes run.\n"
    "\n"
    "The data directory is read from ZEROVIRO.CFG in the current directory; when\n"
    "that file is missing, ZEROVIRO asks for the directory and writes it.\n"
    "\n"
    "  /DEBUG      allow the KARN Player # field to be edited (any case)\n"
    "  --check     check both data files, one line per finding and a summary;\n"
    "              exit 0 when all is well, 1 when something was found\n"
    "  --export    write every record of a file to standard output, as JSON\n"
    "              lines (the default) or as CSV with a header row\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "--check and --export never write to the data files and never ask: without\n"
    "ZEROVIRO.CFG they say so and exit with 2. Examples:\n"
    "  17 4 * * *  cd /bbs/doors/varkhund && zeroviro --check || echo \"check the file\"\n"
    "  zeroviro --export players | jq -s 'sort_by(-.wisdom_points) | .[:10]'   (top ten)\n";

std::string DatabasePathFromConfig(const std::string& programDir) {
  std::string path = ReadFirstLine(ConfigFileName);
  return path == " " ? programDir : path;
}

std::optional<int> RunReportMode(const std::vector<std::string>& arguments, const std::string& programDir,
                                 Clock& clock, std::ostream& out, std::ostream& err) {
  if (arguments.empty() || (arguments[0] != "--check" && arguments[0] != "--export")) return std::nullopt;
  std::optional<ReportRequest> request = ParseReportArguments(arguments);
  if (!request) {
    err << UsageText;
    return 64;
  }
  if (!FileExists(ConfigFileName)) {
    err << "zeroviro: there is no " << ConfigFileName
        << " in the current directory; run zeroviro once here to name the data directory\n";
    return 2;
  }
  Database db{clock};
  try {
    db.DatabasePath = DatabasePathFromConfig(programDir);
    int code = 0;
    if (request->check)
      code = CheckDataFiles(db, out);
    else
      ExportRecords(db, request->file, request->format, out);
    out.flush();
    // A signal interrupts a write to a slow reader; it is the signal that ends the program.
    ThrowIfTerminating();
    if (!out) throw RuntimeError(DiskWriteError, "write", "standard output", "the output could not be written");
    return code;
  } catch (const RuntimeError& error) {
    out.flush();
    err << EscapeForTerminal(error.Message()) << '\n';
    return error.code;
  }
}

}  // namespace zv
