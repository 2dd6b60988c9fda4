// Fuzz targets: each takes arbitrary bytes, runs one part of the program on
// them and checks a property that must hold for every input. The same
// functions serve libFuzzer (fuzz/libfuzzer_main/) and the regression replay
// of the test command (tests/fuzz/), which runs every seed and every kept
// crash input through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zv::fuzz {

// The colour-code writers, with backtick codes off and on. Input: a start
// column byte, a start row byte, then the text.
int FuzzColorText(const std::uint8_t* data, std::size_t size);
// Record decoding and encoding of both files. Input: the record bytes (cut
// or padded with zeros to the record size), then a text for the name fields.
int FuzzRecords(const std::uint8_t* data, std::size_t size);
// Reading the configuration file's line and making a directory of it.
// Input: the file's bytes.
int FuzzConfigFile(const std::uint8_t* data, std::size_t size);
// The terminal key decoder. Input: pairs of a timing byte and a terminal
// byte (see key_decoder.cpp for the timing byte).
int FuzzKeyDecoder(const std::uint8_t* data, std::size_t size);

using FuzzTarget = int (*)(const std::uint8_t* data, std::size_t size);

// Every target with the name of its folders under fuzz/corpus/ and fuzz/crashes/.
struct NamedTarget {
  const char* name;
  FuzzTarget run;
};
inline constexpr NamedTarget AllTargets[] = {
    {"color_text", FuzzColorText},
    {"records", FuzzRecords},
    {"config_file", FuzzConfigFile},
    {"key_decoder", FuzzKeyDecoder},
};

// Reports a broken property. Without a handler it prints what to stderr and
// aborts, which is how libFuzzer notices and keeps the input; the replay
// installs a handler that throws, so it can name the input file and go on.
[[noreturn]] void Fail(const std::string& what);
using FailureHandler = void (*)(const std::string& what);
void SetFailureHandler(FailureHandler handler);

}  // namespace zv::fuzz
