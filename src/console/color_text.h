// Text with embedded colour and cursor codes, the way all of the program's own
// screen text (and the names stored in the data files) is written.
//
// Backtick codes ("`$" Yellow and so on) are first translated into tilde codes;
// the interpreter itself only knows tilde codes: "~Bd" background, "~Fd"
// foreground, "~Cbf" both (a background digit of 8-F adds blink), "~W" clear
// screen, "~Z" clear to end of row, "~Xnn" column, "~Ynn" row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace zv {

// Texts longer than this are cut before they are interpreted, and a backtick
// code that grows the text pushes its tail past this length and loses it.
constexpr std::size_t ColorTextLength = 255;

std::string TranslateBacktickCodes(std::string_view text);
// The characters EmitColorText writes for the same text, and nothing else.
std::string StripCodes(const Machine& m, std::string_view text);
// The same away from the screen (a report), with the backtick codes read or not.
std::string StripCodes(std::string_view text, bool backtickCodes);
// Performs the codes and writes the visible characters; a text without any
// tilde code is handed back unwritten, for the caller to write in one piece.
std::string EmitColorText(Machine& m, std::string_view text);

void WriteColor(Machine& m, std::string_view text);
void WriteColorLine(Machine& m, std::string_view text);
void WriteCentered(Machine& m, std::string_view text);  // centred on the cursor's row, then a line end
void WriteColorAt(Machine& m, int column, int row, std::string_view text);
void MoveCursor(Machine& m, int column, int row);  // outside 1-80 / 1-25: the cursor stays
void BlankLines(Machine& m, int count);

void SetColorPair(Machine& m, char background, char foreground);
int HexDigitValue(char ch);

}  // namespace zv
