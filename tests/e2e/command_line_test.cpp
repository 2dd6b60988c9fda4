// --help and --version answer on stdout without touching the terminal, and
// the usage says what the manual page's synopsis says.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Output {
  std::string text;
  int status = -1;
};

Output RunWithoutTerminal(const std::string& arguments) {
  Output out;
  // stdin from /dev/null and no terminal around: an answer that needed one would fail.
  FILE* pipe = popen((std::string(ZEROVIRO_BINARY) + " " + arguments + " </dev/null 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out.text += buffer;
  int status = pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// The synopsis lines of the manual page as they read when shown: font macros
// dropped, their arguments joined, "\-" as "-".
std::vector<std::string> ManualSynopsis() {
  std::ifstream page(std::string(ZEROVIRO_SOURCE_DIR) + "/docs/zeroviro.1");
  std::vector<std::string> lines(1);
  bool inSynopsis = false;
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".SH")) {
      inSynopsis = line == ".SH SYNOPSIS";
      continue;
    }
    if (!inSynopsis) continue;
    if (line == ".br") {
      lines.emplace_back();
      continue;
    }
    bool alternating = line.starts_with(".RB") || line.starts_with(".BR");
    std::string text = line.substr(line.find(' ') + 1);
    std::string words;
    bool quoted = false;
    for (char c : text) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ' ' && !quoted && alternating) {
        continue;
      } else {
        words += c;
      }
    }
    for (std::size_t at; (at = words.find("\\-")) != std::string::npos;) words.replace(at, 2, "-");
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += words;
  }
  return lines;
}

TEST(CommandLine, VersionAnswersWithoutATerminal) {
  Output out = RunWithoutTerminal("--version");
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.text, "ZEROVIRO v1.10\n");
}

TEST(CommandLine, HelpMatchesTheManualSynopsis) {
  Output out = RunWithoutTerminal("--help");
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.text.find('\x1b'), std::string::npos) << "no terminal control in the answer";
  std::vector<std::string> synopsis = ManualSynopsis();
  ASSERT_EQ(synopsis.size(), 2u);
  EXPECT_EQ(synopsis[0], "zeroviro [/DEBUG]");
  EXPECT_EQ(synopsis[1], "zeroviro --help | --version");
  std::istringstream usage(out.text);
  std::string first, second;
  std::getline(usage, first);
  std::getline(usage, second);
  EXPECT_EQ(first, "Usage: " + synopsis[0]);
  EXPECT_EQ(second, "       " + synopsis[1]);
}

TEST(CommandLine, HelpAndVersionCountOnlyAsTheFirstArgument) {
  // Anywhere else they are ignored like any other argument, so the program
  // goes on to need a terminal, which it does not have here.
  for (const char* arguments : {"/DEBUG --version", "/DEBUG --help", "x --version --help"}) {
    SCOPED_TRACE(arguments);
    Output out = RunWithoutTerminal(arguments);
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(out.text.find("ZEROVIRO v1.10"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("Usage:"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("terminal"), std::string::npos) << out.text;
  }
  EXPECT_EQ(RunWithoutTerminal("--version /DEBUG").text, "ZEROVIRO v1.10\n");
}

TEST(CommandLine, WithoutATerminalTheProgramSaysSoAndFails) {
  Output out = RunWithoutTerminal("");
  EXPECT_NE(out.status, 0);
  EXPECT_NE(out.text.find("terminal"), std::string::npos) << out.text;
}

}  // namespace
