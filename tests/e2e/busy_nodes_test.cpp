// The real program beside game nodes that keep a data file busy: a lock
// that is made anew every few milliseconds belongs to a live node, whatever
// the wait. The program never takes such a lock over; after
// about as long as a stale lock would stand it tells the operator, who can
// end it with Ctrl+C, and it goes on as soon as it gets the lock.
#include <gtest/gtest.h>

#include <string>

#include "program_support.h"
#include "support/busy_node.h"

namespace zv::e2e {
namespace {

constexpr Milliseconds NoticeWait{12000};  // the menu's echo pause, then about three seconds of waiting

TEST(BusyNodes, TheOperatorIsToldAndCtrlCEndsTheProgramWithTheNodesLockUntouched) {
  Installation install(true);
  test::BusyNode node(install.data + "/VARKPLAY.DAX", 2, test::BusyNode::Renew::Replace);
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("1");
  ASSERT_TRUE(app.WaitForText("The game nodes keep VARKPLAY.DAT busy.", NoticeWait)) << app.Dump();
  EXPECT_TRUE(app.ContainsText("Waiting for its lock file; Ctrl+C ends ZEROVIRO.")) << app.Dump();
  EXPECT_TRUE(CtrlCEndsIt(app));
  EXPECT_EQ(node.Stop(), 0) << "the node's lock was removed while it held it";
}

TEST(BusyNodes, TheNoticeGoesWhenTheNodesLetTheLockGoAndTheEditorStarts) {
  Installation install(true);
  test::BusyNode node(install.data + "/VARKPLAY.DAX", 2, test::BusyNode::Renew::Replace);
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("1");
  ASSERT_TRUE(app.WaitForText("The game nodes keep VARKPLAY.DAT busy.", NoticeWait)) << app.Dump();
  EXPECT_EQ(node.Stop(), 0) << "the node's lock was removed while it held it";
  ASSERT_TRUE(app.WaitForText("VARKPLAY.DAT Record Number: 1 of 12", Milliseconds{10000})) << app.Dump();
  EXPECT_FALSE(app.ContainsText("busy")) << app.Dump();
}

// The wait for a busy file holds no lock of the program's: Ctrl+Z there
// stops it at once under a shell with job control, and "fg" brings it back
// to the wait, which goes on to the editor once the nodes let the lock go.
TEST(BusyNodes, CtrlZDuringTheNoticeStopsTheProgramAtOnceAndFgBringsItBack) {
  Installation install(true);
  test::BusyNode node(install.data + "/VARKPLAY.DAX", 2, test::BusyNode::Renew::Replace);
  PtySession shell = StartUnderJobControlShell(install.dir);
  ASSERT_TRUE(AtMenuPrompt(shell));
  shell.Send("1");
  ASSERT_TRUE(shell.WaitForText("The game nodes keep VARKPLAY.DAT busy.", NoticeWait)) << shell.Dump();
  shell.Send("\x1a");
  ASSERT_TRUE(shell.WaitForText("stopped: 148")) << shell.Dump();
  EXPECT_TRUE(TerminalRestored(shell));
  EXPECT_EQ(node.Stop(), 0) << "the node's lock was removed while it held it";
  shell.Send("\r");
  ASSERT_TRUE(shell.WaitForText("VARKPLAY.DAT Record Number: 1 of 12", Milliseconds{10000})) << shell.Dump();
  EXPECT_FALSE(shell.ContainsText("busy")) << shell.Dump();
  shell.Send("\x03");
  EXPECT_TRUE(shell.WaitForText("ended: 255")) << shell.Dump();
  EXPECT_EQ(shell.WaitExit(), ExitStatus::Code(0));
  EXPECT_EQ(Entries(install.data), (Names{"VARKCORP.DAT", "VARKPLAY.DAT"}));
}

}  // namespace
}  // namespace zv::e2e
