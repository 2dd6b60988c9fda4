#include "shell/command_line.h"

#include <algorithm>
#include <string_view>

namespace zv {
namespace {

using Operands = std::vector<std::string>;

constexpr unsigned Bit(Mode mode) { return 1u << static_cast<unsigned>(mode); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Each mode takes the arguments that are not options; what is wrong with
// them, if anything.
std::string NoOperands(CommandLine&, std::string_view mode, const Operands& operands) {
  if (operands.empty()) return {};
  return std::string(mode) + " takes no other argument, not " + Quoted(operands[0]);
}

std::string ExportOperands(CommandLine& line, std::string_view mode, const Operands& operands) {
  const std::string files = std::string(mode) + " takes players or corpses";
  if (operands.empty()) return files;
  if (operands[0] != "players" && operands[0] != "corpses") return files + ", not " + Quoted(operands[0]);
  if (operands.size() > 1) return std::string(mode) + " takes one file, not also " + Quoted(operands[1]);
  line.file = operands[0] == "players" ? ExportFile::Players : ExportFile::Corpses;
  return {};
}

// A record number as written, counted from 1: digits only. One too large
// for any file stays too large.
bool ReadRecordNumber(const std::string& text, std::uint64_t& record) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  record = 0;
  for (char digit : text) record = std::min<std::uint64_t>(record * 10 + static_cast<unsigned>(digit - '0'), 1u << 31);
  return record != 0;
}

std::string SetOperands(CommandLine& line, std::string_view mode, const Operands& operands) {
  const std::string files = std::string(mode) + " takes players or corpses";
  if (operands.empty()) return files;
  if (operands[0] != "players" && operands[0] != "corpses") return files + ", not " + Quoted(operands[0]);
  line.file = operands[0] == "players" ? ExportFile::Players : ExportFile::Corpses;
  const std::string number = std::string(mode) + " takes a record number from 1 after " + operands[0];
  if (operands.size() < 2) return number;
  if (!ReadRecordNumber(operands[1], line.record)) return number + ", not " + Quoted(operands[1]);
  if (operands.size() < 3) return std::string(mode) + " takes FIELD=VALUE after the record number";
  for (std::size_t i = 2; i < operands.size(); ++i) {
    if (operands[i].find('=') == std::string::npos)
      return std::string(mode) + " takes FIELD=VALUE after the record number, not " + Quoted(operands[i]);
    line.assignments.push_back(operands[i]);
  }
  return {};
}

std::string NewDayOperands(CommandLine& line, std::string_view mode, const Operands& operands) {
  const std::string what = std::string(mode) + " takes a record number from 1, or all";
  if (operands.empty()) return what;
  if (operands[0] != "all" && !ReadRecordNumber(operands[0], line.record)) return what + ", not " + Quoted(operands[0]);
  if (operands.size() > 1) return std::string(mode) + " takes one record or all, not also " + Quoted(operands[1]);
  return {};
}

// The options that choose a mode. --help and --version answer whatever else
// the line holds.
struct ModeOption {
  const char* name;
  const char* alias;
  Mode mode;
  std::string (*takeOperands)(CommandLine& line, std::string_view mode, const Operands& operands);
};

constexpr ModeOption ModeOptions[] = {
    {"--help", "-h", Mode::Help, NoOperands},      {"--version", nullptr, Mode::Version, NoOperands},
    {"--check", nullptr, Mode::Check, NoOperands}, {"--export", nullptr, Mode::Export, ExportOperands},
    {"--set", nullptr, Mode::Set, SetOperands},    {"--new-day", nullptr, Mode::NewDay, NewDayOperands},
};

// The options that adjust a mode, and the modes each goes with. `apply`
// gets the text after "=" (nullptr when there is none) and says what is
// wrong with it, if anything.
struct Setting {
  const char* name;
  const char* alias;
  unsigned modes;
  std::string (*apply)(CommandLine& line, const char* value);
};

std::string TakesNoValue(const char* name, const char* value) {
  return value ? std::string(name) + " takes no value" : std::string();
}

constexpr Setting Settings[] = {
    {"--quiet", "-q", Bit(Mode::Check),
     [](CommandLine& line, const char* value) {
       line.quiet = true;
       return TakesNoValue("--quiet", value);
     }},
    {"--format", nullptr, Bit(Mode::Export),
     [](CommandLine& line, const char* value) {
       const std::string_view format = value ? value : "";
       if (format == "json") {
         line.format = ExportFormat::JsonLines;
       } else if (format == "csv") {
         line.format = ExportFormat::Csv;
       } else {
         return std::string("--format takes =json or =csv") + (value ? ", not " + Quoted(value) : "");
       }
       return std::string();
     }},
    {"--debug", nullptr, Bit(Mode::Set),
     [](CommandLine& line, const char* value) {
       line.debug = true;
       return TakesNoValue("--debug", value);
     }},
    {"--dry-run", nullptr, Bit(Mode::Set) | Bit(Mode::NewDay),
     [](CommandLine& line, const char* value) {
       line.dryRun = true;
       return TakesNoValue("--dry-run", value);
     }},
};

bool Names(const char* name, const char* alias, std::string_view argument) {
  return argument == name || (alias && argument == alias);
}

const ModeOption* FindMode(std::string_view argument) {
  for (const ModeOption& option : ModeOptions)
    if (Names(option.name, option.alias, argument)) return &option;
  return nullptr;
}

const Setting* FindSetting(std::string_view name) {
  for (const Setting& setting : Settings)
    if (Names(setting.name, setting.alias, name)) return &setting;
  return nullptr;
}

std::string ModeNames(unsigned modes) {
  std::string names;
  for (const ModeOption& option : ModeOptions) {
    if (!(modes & Bit(option.mode))) continue;
    names += (names.empty() ? "" : " or ") + std::string(option.name);
  }
  return names;
}

// A line the shell modes cannot take gets the usage, on stderr after what is wrong.
CommandLine Wrong(std::string error) {
  CommandLine line;
  line.mode = Mode::Help;
  line.error = std::move(error);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const Operands& arguments) {
  if (arguments.empty() || !arguments[0].starts_with('-')) return {};
  for (Mode answer : {Mode::Help, Mode::Version}) {
    for (const std::string& argument : arguments) {
      const ModeOption* option = FindMode(argument);
      if (option && option->mode == answer) {
        CommandLine line;
        line.mode = answer;
        return line;
      }
    }
  }

  const ModeOption* mode = nullptr;
  Operands operands;
  std::vector<std::pair<const Setting*, std::string>> settings;
  for (const std::string& argument : arguments) {
    if (!argument.starts_with('-')) {
      operands.push_back(argument);
      continue;
    }
    if (const ModeOption* chosen = FindMode(argument)) {
      if (mode == chosen) return Wrong(std::string(chosen->name) + " is given twice");
      if (mode) return Wrong(std::string(mode->name) + " and " + chosen->name + " cannot be given together");
      mode = chosen;
      continue;
    }
    const Setting* setting = FindSetting(std::string_view(argument).substr(0, argument.find('=')));
    if (!setting) return Wrong(Quoted(argument) + " is not an option of zeroviro");
    if (std::any_of(settings.begin(), settings.end(), [&](const auto& given) { return given.first == setting; }))
      return Wrong(std::string(setting->name) + " is given twice");
    settings.emplace_back(setting, argument);
  }
  // The first argument began with "-" and was no unknown option: a mode or a setting.
  if (!mode) {
    const Setting& setting = *settings.front().first;
    return Wrong(settings.front().second + " goes with " + ModeNames(setting.modes));
  }

  CommandLine line;
  line.mode = mode->mode;
  for (const auto& [setting, argument] : settings) {
    if (!(setting->modes & Bit(mode->mode)))
      return Wrong(argument + " goes with " + ModeNames(setting->modes) + ", not with " + mode->name);
    const std::size_t equals = argument.find('=');
    std::string error = setting->apply(line, equals == std::string::npos ? nullptr : argument.c_str() + equals + 1);
    if (!error.empty()) return Wrong(error);
  }
  line.error = mode->takeOperands(line, mode->name, operands);
  return line;
}

const char* const UsageText =
    "Usage: zeroviro [/DEBUG]\n"
    "       zeroviro --check [-q]\n"
    "       zeroviro --export players|corpses [--format=json|csv]\n"
    "       zeroviro --set players|corpses RECORD FIELD=VALUE... [--debug] [--dry-run]\n"
    "       zeroviro --new-day RECORD|all [--dry-run]\n"
    "       zeroviro --help | --version\n"
    "\n"
    "Full-screen editor for the Varkhund II player database (VARKPLAY.DAT) and\n"
    "desecrations database (VARKCORP.DAT), safe to use while game nodes run.\n"
    "\n"
    "The data directory is read from ZEROVIRO.CFG in the current directory; when\n"
    "that file is missing, ZEROVIRO asks for the directory and writes it.\n"
    "\n"
    "  /DEBUG        allow the KARN Player # field to be edited (any case)\n"
    "  --check       check both data files, one line per finding and a summary;\n"
    "                exit 0 when all is well, 1 when something was found\n"
    "  -q, --quiet   with --check: the findings only, nothing when all is well\n"
    "  --export      write every record of a file to standard output, as JSON\n"
    "                lines (the default) or as CSV with a header row\n"
    "  --set         set fields of one record (counted from 1), named as the export\n"
    "                names them, to values the editor's dialogs take; one line per\n"
    "                field: VARKPLAY.DAT record 12 wisdom_points: 1000 -> 0\n"
    "  --debug       with --set: also karn_player_number, as /DEBUG does\n"
    "  --new-day     the editor's New Day for one player or for all; one line per\n"
    "                field it changes, in the form --set gives\n"
    "  --dry-run     with --set or --new-day: the same lines, nothing written\n"
    "  -h, --help    show this text and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "--check and --export never write to the data files; none of these modes asks.\n"
    "Exit codes: 2 without ZEROVIRO.CFG, 3 when the data directory it names is not\n"
    "there, 5 when a data file cannot be opened or its lock file not made, 64 for a\n"
    "wrong command line, 65 when --set or --new-day refuses a record, field or\n"
    "value (nothing is written then), 70 for an unexpected failure. Examples:\n"
    "  17 4 * * *  cd /bbs/doors/varkhund && zeroviro --check -q || echo \"check the file\"\n"
    "  zeroviro --export players | jq -s 'sort_by(-.wisdom_points) | .[:10]'   (top ten)\n"
    "  zeroviro --new-day all   (everyone's fresh day after the BBS was down)\n";

}  // namespace zv
