#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <exception>
#include <new>
#include <optional>
#include <ostream>
#include <system_error>

#include "console/utilities.h"
#include "data/config_file.h"
#include "data/file_names.h"
#include "data/runtime_error.h"
#include "platform/interrupts.h"
#include "platform/locale_text.h"
#include "report/report.h"
#include "shell/command_line.h"
#include "shell/shell.h"

namespace zv {
namespace {

// Exit codes of the shell modes that are not run-time errors (sysexits.h).
constexpr int UsageExit = 64;
constexpr int DataErrorExit = 65;  // --set or --new-day refused a record, field or value
constexpr int SoftwareExit = 70;

// A line for stderr: the program's name first, and a path from outside shown
// whole with its control bytes (a NUL too) as visible escapes.
void Say(std::ostream& err, const std::string& message) { err << "zeroviro: " << EscapeForTerminal(message) << '\n'; }

// Flushes out; a write that failed (a full disk, or a closed pipe where
// SIGPIPE is ignored; otherwise that signal ends the program, as it ends
// other filters) is the disk write error, since what was asked for did not
// arrive.
int Finish(std::ostream& out, std::ostream& err, int code) {
  out.flush();
  // A signal interrupts a write to a slow reader; it is the signal that ends the program.
  ThrowIfTerminating();
  if (out) return code;
  Say(err, RuntimeError(DiskWriteError, "write", "standard output", "the output could not be written").Message());
  return DiskWriteError;
}

// What was written before a failure goes out before its message, if it can.
void FlushBefore(std::ostream& out) noexcept {
  try {
    out.flush();
  } catch (...) {
  }
}

struct Refusal {
  int code;
  std::string message;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The directory a data file's name lies in: "." for the current one.
std::string DirectoryOf(const std::string& fileName) {
  std::string directory = DirectoryPart(fileName);
  return directory.empty() ? "." : directory;
}

// The data files' names are the configured line followed by "VARKPLAY.DAT",
// so a mistake in the line would only show as a missing data file. What is
// wrong with it, if anything.
std::optional<Refusal> DataDirectoryMistake(const std::string& path) {
  const std::string names = std::string(ConfigFileName) + " names the data directory ";
  if (path.find('\0') != std::string::npos)
    return Refusal{PathNotFound, names + Quoted(path) + ", which holds a NUL byte that no file name can hold"};
  if (!path.empty() && (path.back() == ' ' || path.back() == '\t'))
    return Refusal{PathNotFound,
                   names + Quoted(path) + ", which ends in blanks that would begin the data files' names"};
  const std::string directory = DirectoryOf(path);
  struct stat info;
  if (::stat(directory.c_str(), &info) != 0) {
    const int err = errno;
    if (err == ENOENT) return Refusal{PathNotFound, names + Quoted(directory) + ", which does not exist"};
    if (err == ENOTDIR) return Refusal{PathNotFound, names + Quoted(directory) + ", which is not a directory"};
    const bool notFound = err == ENAMETOOLONG || err == ELOOP;
    return Refusal{notFound ? PathNotFound : AccessDenied,
                   names + Quoted(directory) + ", which cannot be reached: " + std::generic_category().message(err)};
  }
  if (!S_ISDIR(info.st_mode)) return Refusal{PathNotFound, names + Quoted(directory) + ", which is not a directory"};
  if (!path.empty() && path.back() != '/' && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return Refusal{PathNotFound, names + Quoted(path) + " without the \"/\" that must end it"};
  return std::nullopt;
}

// No one can write on a read-only file system, nor make a lock file there.
bool OnReadOnlyFileSystem(const std::string& path) {
  struct statvfs info;
  return ::statvfs(DirectoryOf(path).c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

// A run-time error on a data file's lock file means the lock the game nodes
// honour could not be taken, whatever the step; said plainly.
std::string Explained(const RuntimeError& error, const Database& db) {
  const std::string& name = error.fileName;
  if (name.empty() ||
      (name != NamesOfDataFile(db.PlayerFileName).lock && name != NamesOfDataFile(db.CorpseFileName).lock))
    return error.Message();
  std::string message = "cannot take the lock file " + name + " that the game nodes honour (" + error.operation + ": " +
                        error.reason + ")";
  if (error.code == AccessDenied) message += "; it needs the right to create and remove files in " + DirectoryOf(name);
  return message;
}

int RunReport(const CommandLine& line, const std::string& programDir, Clock& clock, std::ostream& out,
              std::ostream& err) {
  if (!FileExists(ConfigFileName)) {
    Say(err, std::string("there is no ") + ConfigFileName +
                 " in the current directory; run zeroviro once here to name the data directory");
    return FileNotFound;
  }
  Database db{clock};
  try {
    db.DatabasePath = DatabasePathFromConfig(programDir);
    if (std::optional<Refusal> mistake = DataDirectoryMistake(db.DatabasePath)) {
      Say(err, mistake->message);
      return mistake->code;
    }
    // Those that only read open the files read-only, so that an account that
    // may only read them can run them.
    const bool onlyReads = line.mode == Mode::Check || line.mode == Mode::Export || line.dryRun;
    db.Access = onlyReads ? FileAccess::ReadOnly : FileAccess::ReadWrite;
    if (onlyReads && OnReadOnlyFileSystem(db.DatabasePath)) {
      db.Access = FileAccess::ReadOnlyWithoutLock;
      if (!line.quiet)
        Say(err, "the data directory " + DirectoryOf(db.DatabasePath) +
                     " is on a read-only file system, where nobody writes and no lock file can be made: read "
                     "without the lock");
    }
    int code = 0;
    Refusals refusals;
    if (line.mode == Mode::Check)
      code = CheckDataFiles(db, out, line.quiet);
    else if (line.mode == Mode::Export)
      ExportRecords(db, line.file, line.format, out);
    else if (line.mode == Mode::Set)
      refusals = SetFields(db, line.file, line.record, line.assignments, line.debug, line.dryRun, out);
    else
      refusals = NewDay(db, line.record, line.dryRun, out);
    if (!refusals.empty()) {
      FlushBefore(out);
      for (const std::string& refusal : refusals) Say(err, refusal);
      code = DataErrorExit;
    }
    return Finish(out, err, code);
  } catch (const RuntimeError& error) {
    FlushBefore(out);
    Say(err, Explained(error, db));
    return error.code;
  }
}

}  // namespace

std::string DatabasePathFromConfig(const std::string& programDir) {
  std::string path = ReadFirstLine(ConfigFileName);
  return path == " " ? programDir : path;
}

std::optional<int> RunShellMode(const std::vector<std::string>& arguments, const std::string& programDir, Clock& clock,
                                std::ostream& out, std::ostream& err) {
  const CommandLine line = ParseCommandLine(arguments);
  if (line.mode == Mode::Editor) return std::nullopt;
  if (!line.error.empty()) {
    Say(err, line.error);
    err << UsageText;
    return UsageExit;
  }
  // Whatever goes wrong ends in a message and an exit code, never in an abort.
  try {
    switch (line.mode) {
      case Mode::Help:
        out << UsageText;
        return Finish(out, err, 0);
      case Mode::Version:
        out << "ZEROVIRO v1.10\n";
        return Finish(out, err, 0);
      default:
        return RunReport(line, programDir, clock, out, err);
    }
  } catch (const Terminated&) {
    throw;  // main ends the program by the signal
  } catch (const std::bad_alloc&) {
    FlushBefore(out);
    Say(err, "out of memory");
    return SoftwareExit;
  } catch (const std::exception& error) {
    FlushBefore(out);
    Say(err, std::string("unexpected failure: ") + error.what());
    return SoftwareExit;
  } catch (...) {
    FlushBefore(out);
    Say(err, "unexpected failure");
    return SoftwareExit;
  }
}

}  // namespace zv
