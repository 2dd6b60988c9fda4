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

// The first line of a text file: the bytes before the first CR or LF (so a
// CR LF, LF or CR ending is not part of it), at most 255 of them; "" for an
// empty file. Lines after the first are not read.
std::string ReadFirstLine(const std::string& name);

}  // namespace zv
