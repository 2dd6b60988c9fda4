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

}  // namespace
}  // namespace zv::e2e
