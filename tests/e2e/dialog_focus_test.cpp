// Which button of a dialog has the focus, as a sysop's terminal shows it:
// with 16 colours, with 8, and with none at all.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "program_support.h"

namespace zv::e2e {
namespace {

using test::TempDir;

struct TerminalCase {
  const char* term;
  const char* lang;
  std::string left, right;  // the marks either side of the focused button
};

const TerminalCase kTerminals[] = {
    {"xterm-256color", "C.UTF-8", "►", "◄"},
    {"xterm-256color", "C", ">", "<"},
    {"linux", "C", ">", "<"},
    {"vt100", "C", ">", "<"},
};

void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.term << " " << c.lang; }

class DialogFocus : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(DialogFocus, TheFocusedButtonStandsBetweenMarks) {
  const TerminalCase& c = GetParam();
  TempDir dir;  // no ZEROVIRO.CFG: the first-run dialog comes at once
  PtySession app = Start(dir, {}, [&](PtySession::Options& o) {
    o.environment["TERM"] = c.term;
    o.environment["LANG"] = c.lang;
  });
  ASSERT_TRUE(app.WaitForText(" Installation ")) << app.Dump();
  // Typing in the field: neither button has the focus.
  EXPECT_TRUE(app.ContainsText("  OK        Cancel  ")) << app.Dump();
  EXPECT_FALSE(app.ContainsText(c.left)) << app.Dump();

  app.Send("\t");
  const std::string ok = c.left + " OK " + c.right + "      Cancel  ";
  EXPECT_TRUE(app.WaitFor([&] { return app.ContainsText(ok); })) << app.Dump();
  app.Send("\t");
  const std::string cancel = "  OK      " + c.left + " Cancel " + c.right;
  EXPECT_TRUE(app.WaitFor([&] { return app.ContainsText(cancel); })) << app.Dump();
  app.Send("\t");
  EXPECT_TRUE(app.WaitFor([&] { return app.ContainsText("  OK        Cancel  ") && !app.ContainsText(c.left); }))
      << app.Dump();
}

INSTANTIATE_TEST_SUITE_P(Terminals, DialogFocus, ::testing::ValuesIn(kTerminals),
                         [](const ::testing::TestParamInfo<TerminalCase>& each) {
                           std::string name = std::string(each.param.term) + "_" + each.param.lang;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace zv::e2e
