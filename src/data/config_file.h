// The small file and path utilities of the configuration step. ZEROVIRO.CFG
// is one text line naming the data directory; the caller tests for it,
// creates it and reads it in the current directory.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

// Deletes a file without ever failing the program: 255 when there is no such
// file, 0 when it was deleted, 1 when the deletion failed.
std::uint8_t EraseFile(const std::string& name);

// Appends "/" unless the path is empty or already ends in "/", "\\" or ":";
// the result is cut to 255 characters.
std::string AddTrailingBackslash(const std::string& path);

// Writes line followed by CR LF at the end of the file, creating the file
// first when it does not exist (and erasing it first when deleteFirst).
void AppendLineToFile(const std::string& line, const std::string& name, bool deleteFirst);

// Creates the file, or truncates it when it exists.
void CreateEmptyFile(const std::string& name);

// The longest first line ReadFirstLine takes: the longest path the system
// takes (PATH_MAX less its ending NUL). The line names a directory, and is
// used whole, so a data directory deeper than 255 characters is found.
constexpr std::size_t MaxFirstLineLength = 4095;

// The first line of a text file: the bytes before the first CR or LF (so a
// CR LF, LF or CR ending is not part of it); "" for an empty file. A UTF-8
// byte-order mark at the start of the file, as Windows editors write it, is
// not part of it. A longer line than MaxFirstLineLength is a run-time error
// (path not found): no path could be that long. Lines after the first are
// not read.
std::string ReadFirstLine(const std::string& name);

}  // namespace zv
