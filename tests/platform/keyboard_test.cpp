#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/interrupts.h"

namespace zv {
namespace {

TEST(Keyboard, PastedTextReachesOnlyTextReads) {
  ScriptedKeyboard keys;
  keys.Paste("Q1");
  keys.Type("2");
  EXPECT_EQ(keys.ReadChar(), '2');  // a menu never sees a paste

  keys.Paste("Q");
  keys.Push(Key::Pasted(Key::Wide(U'\u20ac')));
  keys.PressExtended(scan::PgDn);
  EXPECT_EQ(keys.ReadKey(), Key::Extended(scan::PgDn));

  keys.Paste("a");
  keys.Push(Key::Pasted(Key::Wide(U'\u20ac')));
  EXPECT_EQ(keys.ReadTextKey(), Key::Pasted(Key::Char('a')));
  EXPECT_EQ(keys.ReadTextKey(), Key::Pasted(Key::Wide(U'\u20ac')));
  keys.Type("\x03");
  EXPECT_THROW(keys.ReadTextKey(), CtrlBreak);
}

TEST(Keyboard, AltFromEightBit) {
  struct Case {
    Key key;
    Key expected;
  };
  const Case cases[] = {
      {Key::Char(0x8B), Key::Extended(scan::AltO)},    // ï = 0xEF = 0x80 | 'o'
      {Key::Char(0x8C), Key::Extended(scan::AltN)},    // î = 0xEE = 0x80 | 'n'
      {Key::Wide(0xE3), Key::Extended(scan::AltC)},    // ã, which CP437 lacks
      {Key::Wide(0xD9), Key::Extended(scan::AltY)},    // Ù: Alt+Shift+Y
      {Key::Char(0x90), Key::Extended(23)},            // É = 0xC9 = 0x80 | 'I'
      {Key::Char(0x82), Key::Extended(23)},            // é = 0xE9 = 0x80 | 'i'
      {Key::Char(0x80), Key::Extended(34)},            // Ç = 0xC7 = 0x80 | 'G'
      {Key::Wide(0xD7), Key::Extended(17)},            // × = 0xD7 = 0x80 | 'W'
      {Key::Char(0x9C), Key::Char(0x9C)},              // £ = 0xA3 = 0x80 | '#': no Alt code
      {Key::Wide(0xC0), Key::Wide(0xC0)},              // À = 0x80 | '@'
      {Key::Char(0x98), Key::Char(0x98)},              // ÿ = 0x80 | DEL
      {Key::Char('o'), Key::Char('o')},
      {Key::Wide(0x20AC), Key::Wide(0x20AC)},
      {Key::Extended(scan::Up), Key::Extended(scan::Up)},
      {Key::Pasted(Key::Char(0x8B)), Key::Pasted(Key::Char(0x8B))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.key.ch} << "/" << int{c.key.scan} << "/" << std::hex
                                      << static_cast<std::uint32_t>(c.key.wide));
    EXPECT_EQ(AltFromEightBit(c.key), c.expected);
  }
}

TEST(Keyboard, AltScanCodes) {
  EXPECT_EQ(AltScan('q'), scan::AltQ);
  EXPECT_EQ(AltScan('P'), scan::AltP);
  EXPECT_EQ(AltScan('a'), scan::AltA);
  EXPECT_EQ(AltScan('l'), scan::AltL);
  EXPECT_EQ(AltScan('z'), scan::AltZ);
  EXPECT_EQ(AltScan('m'), scan::AltM);
  EXPECT_EQ(AltScan('o'), 24);
  EXPECT_EQ(AltScan('1'), 120);
  EXPECT_EQ(AltScan('0'), 129);
  EXPECT_EQ(AltScan('='), 131);
  EXPECT_EQ(AltScan(','), std::nullopt);
}

}  // namespace
}  // namespace zv
