// libFuzzer entry point for FuzzColorText (see targets/targets.h).
#include <cstddef>
#include <cstdint>

#include "targets/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zv::fuzz::FuzzColorText(data, size);
}
