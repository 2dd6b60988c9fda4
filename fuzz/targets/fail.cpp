#include <cstdio>
#include <cstdlib>

#include "targets/targets.h"

namespace zv::fuzz {
namespace {
FailureHandler handler = nullptr;
}

void SetFailureHandler(FailureHandler h) { handler = h; }

void Fail(const std::string& what) {
  if (handler) handler(what);
  std::fprintf(stderr, "fuzz property broken: %s\n", what.c_str());
  std::abort();
}

}  // namespace zv::fuzz
