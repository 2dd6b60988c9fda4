// Plays one game node on VARKPLAY.DAT and VARKCORP.DAT, the way the door
// game's nodes use them beside the editor, until a file named STOP appears in
// the data directory:
//
//   game_node [--dos] <data-directory> <node-number> <seed> <players-at-start> <corpses-at-start>
//
// Each turn takes a data file's lock file, then either adds 1 to a counter of
// one record (a read-modify-write of the whole record: WarriorKills of a
// player, Desecrations of a corpse) or, now and then, appends a whole new
// record; then it removes the lock and pauses a moment, as a player's turn
// would. Records it may count on: those at even positions among the records
// present at the start, and every record appended since. Records at odd
// positions among those present at the start are never touched.
//
// The lock is taken the way the nodes take it: the lock file is created with
// O_CREAT|O_EXCL, so two nodes never both hold it; while it exists, the node
// waits; one that stands for 55 ticks (LockTimeoutMs) since the wait began is
// taken for a leftover and removed, and that is counted as a takeover.
//
// With --dos it plays a node as a DOS program under an emulator does:
// - the lock is tested by opening the lock file, and taken by an ordinary
//   create that truncates (not atomic: a lock created between the test and
//   the create is simply taken as well);
// - the lock is removed before the data file is closed, and the written
//   bytes reach the file only at the close (the emulator keeps them in its
//   host-side buffer until then), a moment after the lock is gone;
// - it counts on KidsKilled of players only (a field no other node and no
//   editor command on node records touches) and writes just that field, so
//   its late write undoes nobody else's change (another node's whole-record
//   write can still put back a count of its own read before); it appends
//   nothing.
// Either mode takes a lock that another program removed meanwhile as
// released.
//
// It prints "ready" once it runs, and at the end what it did, one fact a line:
//   operations <n>
//   increment <file> <index> <count>      one line per record counted on
//   append <file> <index> <hex bytes>     one line per record appended
//   saturated <n>                         counters left alone at 255
//   anomalies <n>                         partial sizes or unknown names seen
//   takeovers <n>
// Exit code 0, or 1 after a failed file operation (reported on stderr).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/corpse_record.h"
#include "data/file_lock.h"
#include "data/player_record.h"

namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds StaleLockAge{zv::LockTimeoutMs};
constexpr milliseconds LockPoll{1};
constexpr int AppendOneIn = 100;
// How long after removing its lock a DOS-style node's bytes reach the file:
// about what DOSBox 0.74 takes between the delete and the close (mostly tens
// of microseconds; about one time in a hundred, a millisecond or more).
constexpr std::chrono::microseconds DosCloseDelay{30};

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The lock file of a data file: its name with the last character made "X".
std::string LockNameOf(const std::string& dataFile) { return dataFile.substr(0, dataFile.size() - 1) + "X"; }

[[noreturn]] void Fail(const std::string& what, const std::string& name) {
  throw Failure(what + " " + name + ": " + std::strerror(errno));
}

std::string Hex(const std::uint8_t* bytes, std::size_t size) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// The lock file and the data file of one turn: a failure ends the node, and
// its lock file and open file go with it.
struct Held {
  const std::string& lockName;
  int fd = -1;
  bool locked = false;
  ~Held() {
    if (fd >= 0) ::close(fd);
    if (locked) ::unlink(lockName.c_str());
  }
};

class Node {
 public:
  Node(std::string directory, int number, unsigned seed, std::uint64_t players, std::uint64_t corpses, bool dos)
      : directory_(std::move(directory)), number_(number), random_(seed), playersAtStart_(players),
        corpsesAtStart_(corpses), dos_(dos) {}

  void Run() {
    const auto giveUp = Steady::now() + std::chrono::seconds(60);  // a test that forgot to stop it
    while (!Stopped() && Steady::now() < giveUp) {
      if (dos_)
        DosTurn("VARKPLAY.DAT");
      else if (Chance(3) < 2)
        Turn<zv::PlayerRecord>("VARKPLAY.DAT", playersAtStart_);
      else
        Turn<zv::CorpseRecord>("VARKCORP.DAT", corpsesAtStart_);
      ++operations_;
      std::this_thread::sleep_for(std::chrono::microseconds(500 + Chance(3000)));
    }
  }

  void Report() const {
    std::printf("operations %d\n", operations_);
    for (const auto& [key, count] : increments_) std::printf("increment %s %d %d\n", key.first.c_str(), key.second, count);
    for (const std::string& line : appends_) std::printf("%s\n", line.c_str());
    std::printf("saturated %d\nanomalies %d\ntakeovers %d\n", saturated_, anomalies_, takeovers_);
  }

 private:
  bool Stopped() const { return ::access((directory_ + "STOP").c_str(), F_OK) == 0; }

  unsigned Chance(unsigned outOf) { return std::uniform_int_distribution<unsigned>(0, outOf - 1)(random_); }

  // Waits for the lock file to be absent, then creates it; it must not exist.
  void Lock(const std::string& lockName) {
    const auto start = Steady::now();
    for (;;) {
      int fd = ::open(lockName.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        return;
      }
      if (errno == EINTR) continue;
      if (errno != EEXIST) Fail("create", lockName);
      if (Steady::now() - start >= StaleLockAge) {
        if (::unlink(lockName.c_str()) == 0) ++takeovers_;
        continue;
      }
      std::this_thread::sleep_for(LockPoll);
    }
  }

  // A lock file already gone was removed by a program that took it beside
  // this one (a DOS-style node's create does not fail on an existing lock).
  void Unlock(const std::string& lockName) {
    if (::unlink(lockName.c_str()) != 0 && errno != ENOENT) Fail("erase", lockName);
  }

  // The DOS way: a lock file that opens is there; once it is not, an
  // ordinary truncating create takes it.
  void DosLock(const std::string& lockName) {
    const auto start = Steady::now();
    for (;;) {
      int fd = ::open(lockName.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) break;
      ::close(fd);
      if (Steady::now() - start >= StaleLockAge) {
        if (::unlink(lockName.c_str()) == 0) ++takeovers_;
        continue;
      }
      std::this_thread::sleep_for(LockPoll);
    }
    int fd = ::open(lockName.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) Fail("create", lockName);
    ::close(fd);
  }

  // What every turn starts with: the lock taken (the nodes' way or the DOS
  // way), the data file open, and its whole records counted.
  struct TurnStart {
    std::string name;
    Held held;
    std::uint64_t count = 0;
  };

  void StartTurn(TurnStart& turn, std::size_t recordSize) {
    if (dos_)
      DosLock(turn.held.lockName);
    else
      Lock(turn.held.lockName);
    turn.held.locked = true;
    turn.held.fd = ::open(turn.name.c_str(), O_RDWR | O_CLOEXEC);
    if (turn.held.fd < 0) Fail("open", turn.name);
    struct stat info {};
    if (::fstat(turn.held.fd, &info) != 0) Fail("size", turn.name);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size % recordSize != 0) ++anomalies_;
    turn.count = size / recordSize;
  }

  // A record to count on: any but those present at the start at odd positions.
  std::uint64_t PickRecord(std::uint64_t count, std::uint64_t atStart) {
    std::uint64_t index = std::uniform_int_distribution<std::uint64_t>(0, count - 1)(random_);
    if (index < atStart && index % 2 == 1) --index;
    return index;
  }

  void DosTurn(const std::string& fileName) {
    const std::string name = directory_ + fileName;
    const std::string lockName = LockNameOf(name);
    TurnStart turn{name, Held{lockName, -1, false}};
    StartTurn(turn, zv::PlayerRecord::Size);
    // An empty file has nothing to count on: the turn ends as any other.
    if (turn.count == 0) return;
    const int fd = turn.held.fd;
    const std::uint64_t index = PickRecord(turn.count, playersAtStart_);
    zv::PlayerBytes bytes{};
    const auto offset = static_cast<off_t>(index * zv::PlayerRecord::Size);
    if (::pread(fd, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size())) Fail("read", name);
    zv::PlayerRecord record = zv::DecodeRecord<zv::PlayerRecord>(bytes);
    if (!KnownName(record.RealName.Text())) ++anomalies_;
    ++record.KidsKilled;
    bytes = zv::EncodeRecord(record);
    constexpr zv::FieldSpan counter = zv::PlayerFields[10];
    static_assert(counter.offset == 88 && counter.size == 2, "KidsKilled");

    turn.held.locked = false;
    Unlock(lockName);
    std::this_thread::sleep_for(DosCloseDelay);
    if (::pwrite(fd, bytes.data() + counter.offset, counter.size, offset + static_cast<off_t>(counter.offset)) !=
        static_cast<ssize_t>(counter.size))
      Fail("write", name);
    turn.held.fd = -1;
    if (::close(fd) != 0) Fail("close", name);
    ++increments_[{fileName, static_cast<int>(index)}];
  }

  template <class Record>
  void Turn(const std::string& fileName, std::uint64_t atStart) {
    const std::string name = directory_ + fileName;
    const std::string lockName = LockNameOf(name);
    TurnStart turn{name, Held{lockName, -1, false}};
    StartTurn(turn, Record::Size);
    if (Chance(AppendOneIn) == 0)
      Append<Record>(turn.held.fd, fileName, turn.count);
    else if (turn.count > 0)  // an empty file has nothing to count on
      Increment<Record>(turn.held.fd, fileName, atStart, turn.count);
    const int fd = std::exchange(turn.held.fd, -1);
    if (::close(fd) != 0) Fail("close", name);
    turn.held.locked = false;
    Unlock(lockName);
  }

  template <class Record>
  void Increment(int fd, const std::string& fileName, std::uint64_t atStart, std::uint64_t count) {
    const std::uint64_t index = PickRecord(count, atStart);
    std::array<std::uint8_t, Record::Size> bytes{};
    const auto offset = static_cast<off_t>(index * Record::Size);
    if (::pread(fd, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size()))
      Fail("read", fileName);
    Record record = zv::DecodeRecord<Record>(bytes);
    if (!KnownName(record.RealName.Text())) ++anomalies_;
    if (!Count(record)) {
      ++saturated_;
      return;
    }
    bytes = zv::EncodeRecord(record);
    if (::pwrite(fd, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size()))
      Fail("write", fileName);
    ++increments_[{fileName, static_cast<int>(index)}];
  }

  static bool Count(zv::PlayerRecord& r) {
    ++r.WarriorKills;
    return true;
  }
  static bool Count(zv::CorpseRecord& r) {
    if (r.Desecrations == 255) return false;
    ++r.Desecrations;
    return true;
  }

  static bool KnownName(const std::string& name) {
    return name.starts_with("Player ") || name.starts_with("Corpse ") || name.starts_with("Node ");
  }

  template <class Record>
  void Append(int fd, const std::string& fileName, std::uint64_t count) {
    Record record = NewRecord<Record>(appendsMade_++);
    auto bytes = zv::EncodeRecord(record);
    if (::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(count * Record::Size)) !=
        static_cast<ssize_t>(bytes.size()))
      Fail("write", fileName);
    appends_.push_back("append " + fileName + " " + std::to_string(count) + " " + Hex(bytes.data(), bytes.size()));
  }

  template <class Record>
  Record NewRecord(int sequence) const {
    Record r{};
    const std::string id = std::to_string(number_) + "-" + std::to_string(sequence);
    r.RealName.SetText("Node " + std::to_string(number_) + " newcomer " + std::to_string(sequence));
    r.KarnName.SetText("N" + id);
    if constexpr (std::is_same_v<Record, zv::PlayerRecord>) {
      r.KarnPlayerNumber = static_cast<std::uint8_t>(number_);
      r.VisitsToday = 1;
      r.WisdomPoints = 1000 * number_ + sequence;
      r.MaxHitPoints = 50;
      r.StrengthPoints = 10;
      r.DefensePoints = 5;
    } else {
      r.CorpseRecordNumber = static_cast<std::uint8_t>(sequence);
    }
    return r;
  }

  std::string directory_;
  int number_;
  std::mt19937 random_;
  std::uint64_t playersAtStart_, corpsesAtStart_;
  bool dos_;
  int operations_ = 0, saturated_ = 0, anomalies_ = 0, takeovers_ = 0, appendsMade_ = 0;
  std::map<std::pair<std::string, int>, int> increments_;
  std::vector<std::string> appends_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool dos = argc > 1 && std::strcmp(argv[1], "--dos") == 0;
  if (dos) {
    --argc;
    ++argv;
  }
  if (argc != 6) {
    std::fprintf(stderr,
                 "Usage: game_node [--dos] <data-directory> <node-number> <seed> <players-at-start> "
                 "<corpses-at-start>\n"
                 "Plays a game node on VARKPLAY.DAT and VARKCORP.DAT until <data-directory>/STOP exists;\n"
                 "with --dos, as a DOS program under an emulator does.\n");
    return 2;
  }
  std::string directory = argv[1];
  if (!directory.empty() && directory.back() != '/') directory += '/';
  Node node(directory, std::atoi(argv[2]), static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)),
            std::strtoull(argv[4], nullptr, 10), std::strtoull(argv[5], nullptr, 10), dos);
  std::printf("ready\n");
  std::fflush(stdout);
  try {
    node.Run();
  } catch (const Failure& failure) {
    std::fprintf(stderr, "game_node: %s\n", failure.what());
    node.Report();
    return 1;
  }
  node.Report();
  return 0;
}
