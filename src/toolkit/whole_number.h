// What the number dialog takes as a whole number.
//
// The field holds digits, "-", ".", "E" and "e". A whole number is an
// optional "-", then digits with at most one "." among them (at least one
// digit in all), then optionally "E" or "e" with an optional "-" and at least
// one digit; its value, decimal point and exponent applied, must have no
// fraction. So "12", "-3", "007", "1e3", "12.0", "12.", ".5e1" and "150e-1"
// are whole; "1.5", "1e-1", "", "-", ".", "e", "1e", "--1", "1-" and "1.2.3"
// are not. Values of eleven or more digits are reported as too large rather
// than computed.
#pragma once

#include <cstdint>
#include <string_view>

namespace zv::toolkit {

struct WholeNumber {
  enum Kind { NotWhole, Whole, TooLarge } kind = NotWhole;
  std::int64_t value = 0;  // for Whole: less than 10^10 either way
};

WholeNumber ReadWholeNumber(std::string_view text);

}  // namespace zv::toolkit
