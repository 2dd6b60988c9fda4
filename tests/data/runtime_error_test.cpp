// Run-time errors: the message main prints and the number each system error gets.
#include <gtest/gtest.h>

#include <cerrno>

#include "data/runtime_error.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

TEST(RuntimeError, MessageNamesNumberOperationFileAndReason) {
  RuntimeError error(5, "open", "/x/VARKPLAY.DAT", "Permission denied");
  EXPECT_EQ(error.Message(), "Runtime error 5: open of /x/VARKPLAY.DAT: Permission denied");
  EXPECT_EQ(std::string(error.what()), error.Message());
}

TEST(RuntimeError, AMessageHoldsANameWithANulByteWhole) {
  // A NUL inside a string literal would end the name there, so the NUL is appended as a char and
  // the rest follows it.
  const std::string name = std::string("/x/VARKPLAY.DAT") + '\0' + "VARKPLAY.DAT";
  RuntimeError error(3, "open", name, "the name holds a NUL byte");
  // The whole name, with the NUL and the part after it, must appear in the message.
  EXPECT_EQ(error.Message(), "Runtime error 3: open of " + name + ": the name holds a NUL byte");
}

// ErrorFromErrno picks a code from errno and the step; ENOENT gives FileNotFound in the existing
// temp directory but PathNotFound under "gone", which the test never creates.
TEST(RuntimeError, SystemErrorsGetTheDosNumbers) {
  test::TempDir dir;
  struct Case {
    int err;
    std::string file;
    FileStep step;
    int code;
  };
  // The same errno can map differently by step: EIO gives DiskReadError on Read and DiskWriteError
  // on Write.
  const std::vector<Case> cases = {
      {ENOENT, dir / "VARKPLAY.DAT", FileStep::Open, FileNotFound},
      {ENOENT, dir / "gone/VARKPLAY.DAT", FileStep::Open, PathNotFound},
      {ENOTDIR, dir / "VARKPLAY.DAT", FileStep::Open, PathNotFound},
      {EACCES, dir / "VARKPLAY.DAT", FileStep::Open, AccessDenied},
      {EPERM, dir / "VARKPLAY.DAT", FileStep::Open, AccessDenied},
      {EROFS, dir / "VARKPLAY.DAT", FileStep::Write, AccessDenied},
      {EISDIR, dir / "VARKPLAY.DAT", FileStep::Read, AccessDenied},
      {EMFILE, dir / "VARKPLAY.DAT", FileStep::Open, TooManyOpenFiles},
      {EIO, dir / "VARKPLAY.DAT", FileStep::Read, DiskReadError},
      {EIO, dir / "VARKPLAY.DAT", FileStep::Write, DiskWriteError},
      {ENOSPC, dir / "VARKPLAY.DAT", FileStep::Write, DiskWriteError},
      {EFBIG, dir / "VARKPLAY.DAT", FileStep::Write, DiskWriteError},
  };
  for (const Case& c : cases) {
    // The operation is "open" in every case; only errno, file and step vary the code.
    RuntimeError error = ErrorFromErrno(c.err, "open", c.file, c.step);
    EXPECT_EQ(error.code, c.code) << c.err << " " << c.file;
  }
}

}  // namespace
}  // namespace zv
