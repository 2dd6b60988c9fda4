#include "data/directory_quiet.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>

namespace zv {
namespace {

constexpr FileTimeNs Millisecond = 1000000;
constexpr FileTimeNs Second = 1000 * Millisecond;

FileTimeNs Nanoseconds(const timespec& t) { return FileTimeNs{t.tv_sec} * Second + t.tv_nsec; }

}  // namespace

FileTimeNs FileTimeUnit(FileTimeNs stamp) { return stamp % Second == 0 ? 2 * Second : 10 * Millisecond; }

std::optional<FileTimeNs> NoteHoldStart(DirectoryQuiet& memory, const std::string& directory,
                                        std::optional<FileTimeNs> before) {
  if (memory.directory != directory) {
    memory = DirectoryQuiet{};
    memory.directory = directory;
  }
  std::optional<FileTimeNs> last;
  if (before && memory.afterOwnRelease == before) {
    // Nobody else has changed the directory since this program's release,
    // unless within the unit of time its time was read in.
    last = memory.lastForeignChange;
    if (last && memory.hiddenUntil) last = std::max(*last, *memory.hiddenUntil);
  } else if (before) {
    last = *before + FileTimeUnit(*before);
  }
  memory.lastForeignChange = last;
  return last;
}

void NoteOwnRelease(DirectoryQuiet& memory, std::optional<FileTimeNs> after, FileTimeNs coarseNow) {
  memory.afterOwnRelease = after;
  memory.hiddenUntil.reset();
  if (!after) return;
  if (*after > coarseNow) memory.stampsFinely = true;
  // A change after this look gets a later time on a file system that stamps
  // finely after a look, or once the unit of this time has run out;
  // otherwise it may share this time.
  const FileTimeNs end = *after + FileTimeUnit(*after);
  if (!memory.stampsFinely && coarseNow < end) memory.hiddenUntil = end;
}

std::uint32_t QuietWaitMs(std::optional<FileTimeNs> lastForeignChange, FileTimeNs now) {
  if (!lastForeignChange) return LateWriteMs;
  const FileTimeNs left = *lastForeignChange + FileTimeNs{LateWriteMs} * Millisecond - now;
  if (left <= 0) return 0;
  return static_cast<std::uint32_t>(std::min<FileTimeNs>((left + Millisecond - 1) / Millisecond, LateWriteMs));
}

std::optional<FileTimeNs> DirectoryTime(const std::string& directory) {
  struct stat info;
  if (::stat(directory.c_str(), &info) != 0) return std::nullopt;
  return Nanoseconds(info.st_mtim);
}

FileTimeNs CoarseRealTime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Nanoseconds(now);
}

}  // namespace zv
