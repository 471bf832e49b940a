#pragma once
// Reading an input file whole, bounded: a regular file of at most `maxBytes`, so that a special file
// (/dev/zero, a FIFO) or a huge one is refused instead of read for ever.
#include <cstddef>
#include <optional>
#include <string>

/// The file's bytes, or nullopt with the reason in `problem` ("not a regular file", "... bytes, more
/// than ...", "file cannot be opened").
std::optional<std::string> ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& problem);
