/*
 * Table test of ReadWholeNumber, which reports a kind (Whole with its value, NotWhole or TooLarge)
 * for a text. The table shows it accepts a leading minus, leading zeros, a decimal point and an e
 * or E exponent. A value counts as whole when fraction and exponent cancel, so "150e-1" gives 15.
 * Magnitudes up to 9999999999 are Whole, which needs 64 bits. A plus sign, a leading blank, or a
 * lone sign, point or exponent letter is NotWhole.
 */
#include "toolkit/whole_number.h"

#include <gtest/gtest.h>

namespace zv::toolkit {
namespace {

struct NumberCase {
  const char* text;
  WholeNumber::Kind kind;
  std::int64_t value;
  // Prints only the text, so a failing parameter shows up as its input.
  friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ReadsWholeNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadsWholeNumbers, AsTable) {
  const NumberCase& c = GetParam();
  WholeNumber n = ReadWholeNumber(c.text);
  EXPECT_EQ(n.kind, c.kind) << '"' << c.text << '"';
  // The value is checked only for Whole, so the table puts 0 for the other kinds.
  if (c.kind == WholeNumber::Whole) {
    EXPECT_EQ(n.value, c.value) << '"' << c.text << '"';
  }
}

constexpr auto W = WholeNumber::Whole;
constexpr auto N = WholeNumber::NotWhole;
constexpr auto L = WholeNumber::TooLarge;

// Huge exponents are classed by size, not by overflow: "1e999999999999" is TooLarge,
// "1e-999999999999" is NotWhole, and "0e999" stays zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadsWholeNumbers,
    ::testing::Values(NumberCase{"12", W, 12}, NumberCase{"-3", W, -3}, NumberCase{"0", W, 0},
                      NumberCase{"-0", W, 0}, NumberCase{"007", W, 7}, NumberCase{"1e3", W, 1000},
                      NumberCase{"1E3", W, 1000}, NumberCase{"12.0", W, 12}, NumberCase{"12.", W, 12},
                      NumberCase{".5e1", W, 5}, NumberCase{"150e-1", W, 15}, NumberCase{"-2.5e1", W, -25},
                      NumberCase{"1e-0", W, 1}, NumberCase{"0.000", W, 0}, NumberCase{"0e999", W, 0},
                      NumberCase{"2147483647", W, 2147483647}, NumberCase{"-2147483648", W, -2147483648LL},
                      NumberCase{"9999999999", W, 9999999999LL}, NumberCase{"-9999999999", W, -9999999999LL},
                      NumberCase{"99999e5", W, 9999900000LL},
                      NumberCase{"10000000000", L, 0}, NumberCase{"-10000000000", L, 0},
                      NumberCase{"1e10", L, 0}, NumberCase{"1e999999999999", L, 0},
                      NumberCase{"1.5", N, 0}, NumberCase{"1e-1", N, 0}, NumberCase{"1e-999999999999", N, 0},
                      NumberCase{"", N, 0}, NumberCase{"-", N, 0}, NumberCase{".", N, 0},
                      NumberCase{"e", N, 0}, NumberCase{"e5", N, 0}, NumberCase{"1e", N, 0},
                      NumberCase{"1e-", N, 0}, NumberCase{"--1", N, 0}, NumberCase{"1-", N, 0},
                      NumberCase{"1.2.3", N, 0}, NumberCase{"1e2e3", N, 0}, NumberCase{"1e2.0", N, 0},
                      NumberCase{"-.", N, 0}, NumberCase{"+1", N, 0}, NumberCase{" 1", N, 0}));

}  // namespace
}  // namespace zv::toolkit
