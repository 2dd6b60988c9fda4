// A text of at most N characters stored as a length byte and N character
// bytes, the way the data files hold names.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

template <std::size_t N>
struct CountedString {
  static_assert(N <= 255, "the length is one byte");

  // As stored: a file may hold a length above N, which is kept as it is.
  std::uint8_t length = 0;
  // Bytes past the length are not part of the text but are kept, so that a
  // record goes back to the file as it came.
  std::array<std::uint8_t, N> chars{};

  // The text: the first length characters, never more than N.
  std::string Text() const {
    std::size_t count = std::min<std::size_t>(length, N);
    return std::string(reinterpret_cast<const char*>(chars.data()), count);
  }

  // Stores text cut to N characters; the bytes after it keep what they held.
  void SetText(std::string_view text) {
    std::size_t count = std::min(text.size(), N);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), count, chars.begin());
    length = static_cast<std::uint8_t>(count);
  }

  bool operator==(const CountedString&) const = default;
};

}  // namespace zv
