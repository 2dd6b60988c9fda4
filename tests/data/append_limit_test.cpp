// A line appended under a file-size limit: all of it, or, when it would
// cross the limit, none of it and the disk write error.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <stdexcept>

#include "data/config_file.h"
#include "data/runtime_error.h"
#include "data_test_support.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

TEST(AppendLineToFile, ALineCrossingTheFileSizeLimitIsADiskWriteErrorAndWritesNothing) {
  struct Case {
    rlim_t limit;
    const char* expected;  // the file afterwards
  };
  // "/srv/bbs/igm/" and its line end are 15 bytes.
  const Case cases[] = {{5, ""}, {14, ""}, {15, "/srv/bbs/igm/\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    test::TempDir dir;
    const std::string name = dir / "ZEROVIRO.CFG";
    test::ChildOutcome outcome = test::RunInChild([&] {
      rlimit limit{c.limit, c.limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit");
      AppendLineToFile("/srv/bbs/igm/", name, true);
    });
    if (*c.expected == '\0') {
      ASSERT_TRUE(outcome.threwRuntimeError) << outcome.other;
      EXPECT_EQ(outcome.code, DiskWriteError);
      EXPECT_EQ(outcome.operation, "write");
      EXPECT_EQ(outcome.fileName, name);
    } else {
      EXPECT_EQ(outcome.other, "returned");
    }
    EXPECT_EQ(dir.Read("ZEROVIRO.CFG"), c.expected);
  }
}

}  // namespace
}  // namespace zv
