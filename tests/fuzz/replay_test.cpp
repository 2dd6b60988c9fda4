// Replays every seed and every kept crash input of each fuzz target through
// the same checks the fuzzers run, so a fault a fuzzer once found stays fixed.
// Inputs live in fuzz/corpus/<target>/ and fuzz/crashes/<target>/.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "targets/targets.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZV_REPLAY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_REPLAY_ASAN 1
#endif
#endif
#ifdef ZV_REPLAY_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace zv::fuzz {
namespace {

namespace fs = std::filesystem;

struct PropertyBroken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Throw(const std::string& what) { throw PropertyBroken(what); }

// The input being replayed, for a crash that ends the process before the
// test can name it: a sanitizer report or a fatal signal.
char currentInput[4096];

void NameCurrentInput() {
  const char prefix[] = "\nfuzz replay: crashed on ";
  [[maybe_unused]] ssize_t a = ::write(2, prefix, sizeof prefix - 1);
  [[maybe_unused]] ssize_t b = ::write(2, currentInput, std::strlen(currentInput));
  [[maybe_unused]] ssize_t c = ::write(2, "\n", 1);
}

void OnFatalSignal(int signal) {
  NameCurrentInput();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void WatchForCrashes() {
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, OnFatalSignal);
#ifdef ZV_REPLAY_ASAN
  __sanitizer_set_death_callback(NameCurrentInput);
#endif
}

std::vector<fs::path> FilesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public ::testing::TestWithParam<NamedTarget> {};

TEST_P(FuzzReplay, EverySeedAndCrashInputKeepsTheTargetsProperties) {
  const NamedTarget target = GetParam();
  const fs::path root = ZEROVIRO_FUZZ_DIR;
  std::vector<fs::path> inputs = FilesUnder(root / "corpus" / target.name);
  ASSERT_FALSE(inputs.empty()) << "no seeds in " << (root / "corpus" / target.name);
  for (const fs::path& crash : FilesUnder(root / "crashes" / target.name)) inputs.push_back(crash);

  SetFailureHandler(Throw);
  WatchForCrashes();
  for (const fs::path& input : inputs) {
    const std::string name = fs::relative(input, root).string();
    std::snprintf(currentInput, sizeof currentInput, "fuzz/%s", name.c_str());
    // An exactly sized copy, as libFuzzer passes it, so a read past the end is caught.
    const std::string bytes = ReadWhole(input);
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    try {
      target.run(data.get(), bytes.size());
    } catch (const PropertyBroken& broken) {
      ADD_FAILURE() << "fuzz/" << name << ": " << broken.what();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "fuzz/" << name << ": unexpected exception: " << error.what();
    } catch (...) {
      ADD_FAILURE() << "fuzz/" << name << ": unexpected exception";
    }
  }
  SetFailureHandler(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(AllTargets),
                         [](const ::testing::TestParamInfo<NamedTarget>& target) { return std::string(target.param.name); });

}  // namespace
}  // namespace zv::fuzz
