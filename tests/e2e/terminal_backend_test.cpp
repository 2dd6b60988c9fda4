// The terminal backend end to end: the probe program (tests/e2e/probe) in a
// pseudo-terminal, read back through libvterm.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "pty_session.h"
#include "support/temp_dir.h"

namespace zv::e2e {
namespace {

PtySession StartProbe(PtySession::Options options = {}) {
  options.program = TERMINAL_PROBE;
  return PtySession(std::move(options));
}

// Started and showing its first screen, all of it: the cursor is placed last.
::testing::AssertionResult Ready(PtySession& probe) {
  if (probe.WaitFor([&] { return probe.ContainsText("READY") && probe.Cursor() == CursorState{10, 22, true}; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the probe did not come up\n" << probe.Dump();
}

bool HasKeyLine(PtySession& probe, const std::string& line) {
  return probe.WaitFor([&] { return probe.RowText(20).starts_with(line + " "); });
}

std::string KeyLine(int count, int ch, int scan) {
  return "KEY " + std::to_string(count) + " ch=" + std::to_string(ch) + " scan=" + std::to_string(scan);
}

// The terminal is back as the probe found it: normal screen with what was
// on it before, cursor shown, the same modes.
void ExpectRestored(PtySession& probe) {
  EXPECT_FALSE(probe.AltScreen());
  EXPECT_TRUE(probe.Cursor().visible);
  EXPECT_EQ(probe.RowText(1).substr(0, 14), "probe: started") << probe.Dump();
  termios now = probe.TerminalModes();
  const termios& before = probe.InitialModes();
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_cflag, before.c_cflag);
  for (int i : {VMIN, VTIME, VINTR, VERASE, VEOF}) EXPECT_EQ(now.c_cc[i], before.c_cc[i]) << "c_cc " << i;
}

TEST(TerminalBackend, ShowsEveryCp437ByteAsItsGlyphAtTheTopLeft) {
  PtySession::Options options;
  options.columns = 100;
  options.rows = 30;
  PtySession probe = StartProbe(options);
  ASSERT_TRUE(Ready(probe));
  EXPECT_TRUE(probe.AltScreen());
  for (int b = 0; b < 256; ++b) {
    int column = 1 + b % 32, row = 1 + b / 32;
    EXPECT_EQ(probe.CellText(column, row), Utf8(Cp437ToUnicode(static_cast<std::uint8_t>(b))))
        << "byte " << b << " at column " << column << ", row " << row;
  }
  // A few by name, to read the intent.
  EXPECT_EQ(probe.CellText(2, 1), "☺");
  EXPECT_EQ(probe.CellText(1 + 0x1B, 1), "←");
  EXPECT_EQ(probe.CellText(1 + 0xC9 % 32, 1 + 0xC9 / 32), "╔");
  EXPECT_EQ(probe.CellText(1 + 0x82 % 32, 1 + 0x82 / 32), "é");
  // The 80 x 25 corners; nothing beyond them.
  EXPECT_EQ(probe.CellText(80, 1), "A");
  EXPECT_EQ(probe.CellText(80, 25), "Z");
  for (int row = 1; row <= 30; ++row)
    for (int column = 81; column <= 100; ++column)
      EXPECT_EQ(probe.CellText(column, row), " ") << "column " << column << ", row " << row;
  EXPECT_EQ(probe.RowText(26), std::string(100, ' '));
}

TEST(TerminalBackend, ShowsTheDosColours) {
  // With 256 colours every foreground is a colour of its own; with 8 the
  // bright ones are bold, which terminals show bright. xterm-color's `op`
  // (the switch to the terminal's own colours) also turns bold off: the
  // cells after it keep their brightness all the same.
  struct Case {
    const char* term;
    bool eightColors;
    bool blink;  // xterm-color's description has no blink
  };
  const Case cases[] = {
      {"xterm-256color", false, true},
      {"xterm", false, true},
      {"xterm-color", true, false},
      {"linux", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    PtySession::Options options;
    options.environment["TERM"] = c.term;
    PtySession probe = StartProbe(options);
    ASSERT_TRUE(Ready(probe));
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg) {
        if (c.eightColors && fg == 8 && bg == 0) {
          // The shadow's dark gray on black: dim light gray, never bold black,
          // which many terminals draw black on black.
          EXPECT_EQ(probe.ColorAt(1 + fg, 10 + bg), (DosColor{7, 0, false}));
          EXPECT_FALSE(probe.LookAt(1 + fg, 10 + bg).bold);
          continue;
        }
        EXPECT_EQ(probe.ColorAt(1 + fg, 10 + bg), (DosColor{fg, bg, false})) << "fg " << fg << ", bg " << bg;
      }
    EXPECT_EQ(probe.ColorAt(1, 18), (DosColor{14, 1, c.blink}));  // yellow on blue, blinking
    EXPECT_EQ(probe.ColorAt(1, 1), (DosColor{7, 0, false}));
  }
}

TEST(TerminalBackend, DecodesKeys) {
  struct Case {
    std::string bytes;
    int ch, scan;
  };
  const Case cases[] = {
      {"a", 'a', 0},           {"\r", 13, 0},            {"\x7f", 8, 0},           {"\t", 9, 0},
      {"\xc3\xa9", 0x82, 0},   {"\033[A", 0, 72},       {"\033OB", 0, 80},       {"\033[D", 0, 75},
      {"\033[C", 0, 77},       {"\033[5~", 0, 73},      {"\033[6~", 0, 81},      {"\033[H", 0, 71},
      {"\033[4~", 0, 79},      {"\033[2~", 0, 82},      {"\033[3~", 0, 83},      {"\033OP", 0, 59},
      {"\033[21~", 0, 68},     {"\033[24~", 0, 134},    {"\033[1;2P", 0, 84},    {"\033[25~", 0, 84},
      {"\033[21;2~", 0, 93},   {"\033[Z", 0, 15},       {"\033o", 0, 24},        {"\033C", 0, 46},
      {"\033[1;3A", 0, 152},   {"\033\033[B", 0, 160},  {"\033[[A", 0, 59},
  };
  PtySession probe = StartProbe();
  ASSERT_TRUE(Ready(probe));
  int count = 0;
  for (const Case& c : cases) {
    probe.Send(c.bytes);
    ++count;
    EXPECT_TRUE(HasKeyLine(probe, KeyLine(count, c.ch, c.scan)))
        << ::testing::PrintToString(c.bytes) << "\n" << probe.Dump();
  }
  // What is not a key is not typed text either: an empty paste, a terminal's
  // answer, a character CP437 lacks, mouse reports.
  probe.Send("\033[200~\033[201~\033[?1;2c\xe2\x82\xac\033[M #&\033[<0;12;5M");
  probe.Send("z");
  EXPECT_TRUE(HasKeyLine(probe, KeyLine(++count, 'z', 0))) << probe.Dump();

  // Escape on its own ends the probe once no sequence follows it.
  probe.Send("\033");
  EXPECT_EQ(probe.WaitExit(), ExitStatus::Code(0));
  EXPECT_TRUE(probe.ContainsText("probe: finished")) << probe.Dump();
  ExpectRestored(probe);
}

TEST(TerminalBackend, SendsOnlyWhatChanged) {
  PtySession probe = StartProbe();
  ASSERT_TRUE(Ready(probe));
  std::uint64_t firstScreen = probe.BytesReceived();
  probe.Send("q");
  ASSERT_TRUE(HasKeyLine(probe, KeyLine(1, 'q', 0))) << probe.Dump();
  std::uint64_t oneKey = probe.BytesReceived() - firstScreen;
  // The whole screen is over two thousand bytes; one changed row and the
  // cursor are a few dozen (the last bytes of the first screen may still be
  // counted with them).
  EXPECT_GT(firstScreen, 2000u);
  EXPECT_LT(oneKey, 200u) << "first screen " << firstScreen;
}

TEST(TerminalBackend, ShowsAndHidesTheCursorAndBeeps) {
  PtySession probe = StartProbe();
  ASSERT_TRUE(Ready(probe));
  EXPECT_EQ(probe.Cursor(), (CursorState{10, 22, true}));
  probe.Send("h");
  EXPECT_TRUE(probe.WaitFor([&] { return !probe.Cursor().visible; })) << probe.Dump();
  probe.Send("s");
  EXPECT_TRUE(probe.WaitFor([&] { return probe.Cursor() == CursorState{10, 22, true}; })) << probe.Dump();
  EXPECT_EQ(probe.Bells(), 0);
  probe.Send("b");
  EXPECT_TRUE(probe.WaitFor([&] { return probe.Bells() == 1; })) << probe.Dump();
}

TEST(TerminalBackend, KeysTypedDuringAPauseAreKept) {
  PtySession probe = StartProbe();
  ASSERT_TRUE(Ready(probe));
  probe.Send("p");
  ASSERT_TRUE(probe.WaitForText("PAUSE")) << probe.Dump();
  probe.Send("x");
  EXPECT_TRUE(probe.WaitForText("PAUSED")) << probe.Dump();
  EXPECT_TRUE(HasKeyLine(probe, KeyLine(2, 'x', 0))) << probe.Dump();
}

TEST(TerminalBackend, ASmallWindowShowsANoticeUntilItGrows) {
  PtySession probe = StartProbe();
  ASSERT_TRUE(Ready(probe));
  probe.Resize(70, 20);
  ASSERT_TRUE(probe.WaitFor([&] { return probe.ContainsText("this one is 70 x 20. Please enlarge it."); }))
      << probe.Dump();
  EXPECT_EQ(probe.RowText(1).substr(0, 44), "ZEROVIRO needs a window of at least 80 x 23;");
  EXPECT_FALSE(probe.ContainsText("READY"));
  EXPECT_FALSE(probe.Cursor().visible);

  // Keys typed at the notice are not for the program.
  probe.Send("x");
  probe.Resize(75, 22);
  ASSERT_TRUE(probe.WaitForText("this one is 75 x 22.")) << probe.Dump();

  probe.Resize(80, 25);
  ASSERT_TRUE(Ready(probe));
  EXPECT_EQ(probe.CellText(1 + 0xC9 % 32, 1 + 0xC9 / 32), "╔");
  EXPECT_EQ(probe.CellText(80, 25), "Z");
  EXPECT_EQ(probe.ColorAt(1, 18), (DosColor{14, 1, true}));
  EXPECT_FALSE(probe.ContainsText("enlarge"));
  EXPECT_EQ(probe.Cursor(), (CursorState{10, 22, true}));
  probe.Send("y");
  EXPECT_TRUE(HasKeyLine(probe, KeyLine(1, 'y', 0))) << probe.Dump();

  // Ctrl+C still gets through.
  probe.Resize(60, 30);
  ASSERT_TRUE(probe.WaitForText("this one is 60 x 30.")) << probe.Dump();
  probe.Send("\x03");
  EXPECT_EQ(probe.WaitExit(), ExitStatus::Code(255));
}

TEST(TerminalBackend, StartedInASmallWindowItWaitsForItToGrow) {
  PtySession::Options options;
  options.columns = 79;
  options.rows = 40;
  PtySession probe = StartProbe(options);
  ASSERT_TRUE(probe.WaitForText("this one is 79 x 40. Please enlarge it.")) << probe.Dump();
  probe.Resize(81, 25);
  ASSERT_TRUE(Ready(probe));
  EXPECT_EQ(probe.CellText(80, 25), "Z");
  EXPECT_EQ(probe.CellText(81, 1), " ");
}

TEST(TerminalBackend, TerminatingSignalsRestoreTheTerminalAndEndByThatSignal) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    PtySession probe = StartProbe();
    ASSERT_TRUE(Ready(probe));
    probe.Kill(signal);
    EXPECT_EQ(probe.WaitExit(), ExitStatus::Signal(signal));
    ExpectRestored(probe);
    EXPECT_TRUE(probe.ContainsText("probe: ended by signal " + std::to_string(signal))) << probe.Dump();
  }
}

TEST(TerminalBackend, ASignalEndsAPause) {
  PtySession probe = StartProbe();
  ASSERT_TRUE(Ready(probe));
  probe.Send("d");
  ASSERT_TRUE(probe.WaitForText("DELAY")) << probe.Dump();
  probe.Kill(SIGTERM);
  EXPECT_EQ(probe.WaitExit(), ExitStatus::Signal(SIGTERM));
  ExpectRestored(probe);
}

TEST(TerminalBackend, AHangUpEndsTheProgramAsSighupDoes) {
  PtySession probe = StartProbe();
  ASSERT_TRUE(Ready(probe));
  probe.HangUp();
  EXPECT_EQ(probe.WaitExit(), ExitStatus::Signal(SIGHUP));
}

TEST(TerminalBackend, AHangUpSeenOnlyAsTheEndOfInputEndsTheProgramAsSighupDoes) {
  // The probe runs under a shell that is the session leader, so the hang-up
  // signal goes to the shell (which ignores it) and the probe only finds
  // that its terminal is gone.
  test::TempDir dir;
  PtySession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string("trap '' HUP; '") + TERMINAL_PROBE + "'; echo $? > status"};
  options.workingDirectory = dir.path();
  PtySession shell(options);
  ASSERT_TRUE(shell.WaitForText("READY")) << shell.Dump();
  shell.HangUp();
  EXPECT_EQ(shell.WaitExit(), ExitStatus::Code(0));
  EXPECT_EQ(dir.Read("status"), std::to_string(128 + SIGHUP) + "\n");
}

TEST(TerminalBackend, WithoutAUtf8LocaleFramesAreLinesAndNothingIsAControlByte) {
  PtySession::Options options;
  options.environment["LANG"] = "C";
  PtySession probe = StartProbe(options);
  ASSERT_TRUE(Ready(probe));
  EXPECT_EQ(probe.CellText(1 + 0xC9 % 32, 1 + 0xC9 / 32), "┌");  // the terminal's own line drawing
  EXPECT_EQ(probe.CellText(1 + 0xCD % 32, 1 + 0xCD / 32), "─");
  EXPECT_EQ(probe.CellText(1 + 0x82 % 32, 1 + 0x82 / 32), "e");
  EXPECT_EQ(probe.CellText(1 + 'A' % 32, 1 + 'A' / 32), "A");
  EXPECT_EQ(probe.CellText(2, 1), "o");  // ☺
  // The probe's own rows are intact: no byte moved the cursor or cleared anything.
  EXPECT_EQ(probe.RowText(18).substr(0, 5), "BLINK");
  EXPECT_EQ(probe.CellText(80, 1), "A");
}

// A Latin-1 terminal: typed accented letters are read as Latin-1, and the
// CP437 letters Latin-1 also has are sent as its own bytes, not as ASCII
// stand-ins; frames stay the terminal's line drawing.
TEST(TerminalBackend, ALatin1LocaleReadsAndShowsItsOwnCharacters) {
  test::TempDir locales;
  const std::string make = "localedef -i en_US -f ISO-8859-1 '" + (locales / "en_US.ISO-8859-1") + "' 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << "localedef could not make a Latin-1 locale for the test";
  PtySession::Options options;
  options.environment["LANG"] = "en_US.ISO-8859-1";
  options.environment["LOCPATH"] = locales.path();
  PtySession probe = StartProbe(options);
  ASSERT_TRUE(probe.WaitFor([&] { return probe.RowText(22).starts_with("READY"); })) << probe.Dump();
  const std::string& shown = probe.Output();
  for (const char* latin1 : {"\xe9", "\xfc", "\xc7", "\xef", "\xa3", "\xb1", "\xdf"})
    EXPECT_NE(shown.find(latin1), std::string::npos) << ::testing::PrintToString(std::string(latin1));
  EXPECT_EQ(shown.find("\xc3\xa9"), std::string::npos) << "UTF-8 sent to a Latin-1 terminal";
  EXPECT_EQ(shown.find("\xe2\x95"), std::string::npos) << "UTF-8 frames sent to a Latin-1 terminal";

  struct Case {
    std::string bytes;
    int ch, scan;
  };
  const Case cases[] = {
      {"\xe9", 0x82, 0}, {"\xfc", 0x81, 0}, {"\xef", 0x8B, 0}, {"\xc7", 0x80, 0}, {"\033o", 0, 24}, {"x", 'x', 0},
  };
  int count = 0;
  for (const Case& c : cases) {
    probe.Send(c.bytes);
    EXPECT_TRUE(HasKeyLine(probe, KeyLine(++count, c.ch, c.scan))) << ::testing::PrintToString(c.bytes) << "\n"
                                                                     << probe.Dump();
  }
}

TEST(TerminalBackend, RefusesToRunWithoutAUsableTerminal) {
  struct Case {
    std::string script;
    std::string term;
    std::string message;
  };
  const std::string probe = std::string("'") + TERMINAL_PROBE + "'";
  const Case cases[] = {
      {"exec " + probe + " </dev/null", "xterm-256color", "ZEROVIRO needs a terminal, but its standard input is not one."},
      {"out=$(" + probe + " 2>&1); status=$?; echo \"$out\"; exit $status", "xterm-256color", "ZEROVIRO needs a terminal, but its standard output is not one."},
      {"exec " + probe, "no-such-terminal", "ZEROVIRO does not know the terminal type \"no-such-terminal\" (TERM)."},
      {"exec " + probe, "", "ZEROVIRO needs to know the terminal type, but TERM is not set."},
      {"exec " + probe, "dumb", "ZEROVIRO cannot work on the terminal type \"dumb\" (TERM): no cursor addressing."},
      // A control byte in TERM reaches the message as "?", not as a control.
      {"exec " + probe, "no\x1b[31m\x9b" "0m", "ZEROVIRO does not know the terminal type \"no?[31m?0m\" (TERM)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script + " with TERM=" + c.term);
    PtySession::Options options;
    options.program = "/bin/sh";
    options.arguments = {"-c", c.script};
    options.environment["TERM"] = c.term;
    PtySession session(options);
    EXPECT_EQ(session.WaitExit(), ExitStatus::Code(1));
    EXPECT_TRUE(session.ContainsText(c.message)) << session.Dump();
    EXPECT_EQ(session.TerminalModes().c_lflag, session.InitialModes().c_lflag);
  }
}

}  // namespace
}  // namespace zv::e2e
