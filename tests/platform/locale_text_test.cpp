#include "platform/locale_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/interrupts.h"
#include "platform/keyboard.h"

namespace zv {
namespace {

using namespace std::string_literals;

// The program runs in the locale the environment names; these run in UTF-8
// and in plain ASCII, and put back what they found.
class InLocale : public ::testing::Test {
 protected:
  void Use(const char* name) { ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << name; }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_ = std::setlocale(LC_ALL, nullptr);
};

struct PathCase {
  std::string bytes;
  std::string screen;  // CP437
  std::string escaped;
};

TEST_F(InLocale, PathsInUtf8) {
  Use("C.UTF-8");
  const PathCase cases[] = {
      {"/srv/bbs/data/", "/srv/bbs/data/", "/srv/bbs/data/"},
      {"d\xc3\xa4t\xc3\xa4/", "d\x84t\x84/", "d\xc3\xa4t\xc3\xa4/"},                 // dätä
      {"/srv/s\xc3\xb8ren/\xe6\x97\xa5\xe6\x9c\xac", "/srv/s?ren/??", "/srv/s\xc3\xb8ren/\xe6\x97\xa5\xe6\x9c\xac"},
      {"x\x1b]0;PWNED\x07", "x?]0;PWNED?", "x\\x1b]0;PWNED\\x07"},
      {"a"s + '\0' + "b", "a?b", "a\\x00b"},
      {"\xc2\x9b" "2J", "?2J", "\\xc2\\x9b2J"},                                           // a C1 control
      {"\x9b" "2J", "?2J", "\\x9b2J"},                                                    // a lone C1 byte
      {"d\x84t", "d?t", "d\\x84t"},                                                       // CP437 bytes, not UTF-8
      {"cut \xe6\x97", "cut ??", "cut \\xe6\\x97"},                                       // cut off at the end
      {"tab\there\x7f", "tab?here?", "tab\\x09here\\x7f"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(LocaleTextForScreen(c.bytes), c.screen);
    EXPECT_EQ(EscapeForTerminal(c.bytes), c.escaped);
  }
}

TEST_F(InLocale, PathsInAscii) {
  Use("C");
  EXPECT_EQ(LocaleTextForScreen("d\xc3\xa4t/"), "d??t/");
  EXPECT_EQ(EscapeForTerminal("d\xc3\xa4t\x1b[2J/"), "d\\xc3\\xa4t\\x1b[2J/");
  EXPECT_FALSE(PrintableInLocale(U'\u00e4'));
}

TEST_F(InLocale, TypedCharactersInTheLocalesEncoding) {
  Use("C.UTF-8");
  EXPECT_EQ(PrintableInLocale(U'a'), "a");
  EXPECT_EQ(PrintableInLocale(U'\u00e4'), "\xc3\xa4");
  EXPECT_EQ(PrintableInLocale(U'\u65e5'), "\xe6\x97\xa5");
  EXPECT_FALSE(PrintableInLocale(U'\x1b'));
  EXPECT_FALSE(PrintableInLocale(U'\u009b'));
  EXPECT_EQ(DecodePrintableLocaleText("s\xc3\xb8ren"), U"s\u00f8ren");
  EXPECT_FALSE(DecodePrintableLocaleText("a\x1b" "b"));
  EXPECT_FALSE(DecodePrintableLocaleText("a\x84"));
}

// Characters CP437 lacks are no part of the DOS key stream: the readers of
// single keys pass over them; only a field for the system's own text gets them.
TEST(Keyboard, CharactersCp437LacksReachOnlyTheTextReader) {
  ScriptedKeyboard keys;
  keys.Push(Key::Wide(U'\u65e5'));
  keys.Type("a");
  keys.Push(Key::Wide(U'\u00f8'));
  keys.PressExtended(scan::Up);
  EXPECT_EQ(keys.ReadChar(), 'a');
  EXPECT_EQ(keys.ReadKey(), Key::Extended(scan::Up));

  ScriptedKeyboard text;
  text.Push(Key::Wide(U'\u65e5'));
  text.Type("a");
  text.PressExtended(scan::Up);
  EXPECT_EQ(text.ReadTextKey(), Key::Wide(U'\u65e5'));
  EXPECT_EQ(text.ReadTextKey(), Key::Char('a'));
  EXPECT_EQ(text.ReadTextKey(), Key::Extended(scan::Up));
  text.Push(Key::Char(CtrlBreakChar));
  EXPECT_THROW(text.ReadTextKey(), CtrlBreak);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A look for Ctrl+C between two key reads takes only one typed already (at
// the front of a script, which also holds the keys typed later) and leaves
// every other key where it was.
TEST(Keyboard, ABreakCheckTakesOnlyACtrlCTypedAlready) {
  ScriptedKeyboard keys;
  keys.Type("a");
  keys.Push(Key::Char(CtrlBreakChar));
  EXPECT_NO_THROW(keys.CheckBreak());
  EXPECT_EQ(keys.Remaining(), 2u);
  EXPECT_EQ(keys.ReadChar(), 'a');
  EXPECT_THROW(keys.CheckBreak(), CtrlBreak);
  EXPECT_TRUE(keys.Empty()) << "the Ctrl+C is taken, not read again";
  EXPECT_NO_THROW(keys.CheckBreak());
}

}  // namespace
}  // namespace zv
