#include "data/runtime_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace zv {
namespace {

std::string ComposeMessage(int code, const std::string& operation, const std::string& fileName,
                           const std::string& reason) {
  return "Runtime error " + std::to_string(code) + ": " + operation + " of " + fileName + ": " + reason;
}

bool DirectoryExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

RuntimeError::RuntimeError(int code_, std::string operation_, std::string fileName_, std::string reason_)
    : std::runtime_error(ComposeMessage(code_, operation_, fileName_, reason_)),
      code(code_),
      operation(std::move(operation_)),
      fileName(std::move(fileName_)),
      reason(std::move(reason_)) {}

// Composed afresh: what() ends at a NUL byte, and a name from outside may hold one.
std::string RuntimeError::Message() const { return ComposeMessage(code, operation, fileName, reason); }

std::string DirectoryPart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

RuntimeError ErrorFromErrno(int err, const std::string& operation, const std::string& fileName, FileStep step) {
  int code;
  switch (err) {
    case ENOENT: {
      std::string directory = DirectoryPart(fileName);
      code = DirectoryExists(directory.empty() ? "." : directory) ? FileNotFound : PathNotFound;
      break;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
      code = PathNotFound;
      break;
    case EMFILE:
    case ENFILE:
      code = TooManyOpenFiles;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ELOOP:
    case EEXIST:
    case EBUSY:
      code = AccessDenied;
      break;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      code = DiskWriteError;
      break;
    default:
      code = step == FileStep::Read ? DiskReadError : step == FileStep::Write ? DiskWriteError : AccessDenied;
      break;
  }
  return RuntimeError(code, operation, fileName, std::generic_category().message(err));
}

RuntimeError LastError(const char* operation, const std::string& fileName, FileStep step) {
  const int err = errno;
  return ErrorFromErrno(err, operation, fileName, step);
}

}  // namespace zv
