/*
 * Checks a path's type and size before opening it, then checks the length again after reading,
 * because the file can change in between. Each refusal sets `problem`; success leaves it
 * untouched.
 */
#include "platform/store/bounded_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

std::optional<std::string> ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& problem) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    problem = "file cannot be opened";
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(status)) {
    problem = "not a regular file";
    return std::nullopt;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > maxBytes) {
    problem = std::to_string(size) + " bytes, more than " + std::to_string(maxBytes);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "file cannot be opened";
    return std::nullopt;
  }
  // One byte past what was measured (never past the bound), to notice a file that grew meanwhile.
  std::string text(static_cast<std::size_t>(ec ? maxBytes : std::min<std::uintmax_t>(size, maxBytes)) + 1, '\0');
  // Asking for one byte too many normally ends in end-of-file, which sets failbit, so gcount() and
  // bad() are used instead of the stream's plain state. A 10-byte file gets an 11-byte buffer: 10
  // bytes read is fine, 11 means it grew.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    problem = "file cannot be read";
    return std::nullopt;
  }
  if (text.size() > maxBytes || (!ec && text.size() > size)) {
    problem = "the file grew while it was read";
    return std::nullopt;
  }
  return text;
}
