// A file of fixed-size records shared with the game nodes, worked on one
// record at a time. Each operation is self-contained: take the lock file,
// open the existing file, one transfer (or its size), release the lock,
// close. No file stays open and no lock is held between operations.
// The player and corpse files are two uses of this with their own sizes,
// names and field layouts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/record_codec.h"
#include "platform/clock.h"

namespace zv {

struct RecordFileFormat {
  std::string_view fileName;  // "VARKPLAY.DAT"
  std::size_t recordSize;
  std::span<const FieldSpan> fields;  // cover the record without gaps
};

// What every operation needs for the lock wait.
struct LockWait {
  Clock& clock;
  int& takeovers;
};

// The data file's name: databasePath followed by the file name, or that
// name with its file name in small letters when only that exists (see
// FindEntryInDosCase); the name as given when neither exists.
std::string ResolveRecordFileName(const std::string& databasePath, std::string_view fileName);

// The number of whole records, at most 65535 (the count is 16 bits wide and
// must not wrap); 1 when no such file exists, without taking the lock.
std::uint16_t CountRecords(LockWait wait, const std::string& fileName, std::size_t recordSize);

// Reads record `index` into out, or the last record when index lies at or
// past the end; returns the index read. Nothing when the file holds no whole
// record. Counting and reading happen under one lock hold.
std::optional<std::uint16_t> ReadRecordOrLast(LockWait wait, const std::string& fileName, std::uint16_t index,
                                              std::span<std::uint8_t> out);

// Reads record n into out. False, reading nothing, when record n lies past
// the end: a game node may have shortened the file since it was counted.
bool ReadRecordAt(LockWait wait, const std::string& fileName, std::uint16_t n, std::span<std::uint8_t> out);

// Writes record n as a field-by-field merge, under one lock hold: a field
// whose bytes in `edited` differ from `lastKnown` (the record as this program
// last read or wrote it) takes the edited bytes; every other field keeps the
// bytes the file holds now. Without lastKnown every field counts as edited.
// The merged record goes to the file in one write and into `merged`.
// Returns false, writing nothing, when record n no longer exists.
bool WriteRecordMerged(LockWait wait, const std::string& fileName, const RecordFileFormat& format, std::uint16_t n,
                       std::span<const std::uint8_t> edited, const std::uint8_t* lastKnown,
                       std::span<std::uint8_t> merged);

}  // namespace zv
