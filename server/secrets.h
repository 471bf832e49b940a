#pragma once
// Random identifiers and tokens, and the one-way hash a token is kept as. A token leaves the server
// once, in the sign-up answer; the store keeps only its SHA-256.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// `bytes` random bytes from OpenSSL's generator as lowercase hex; nullopt when it fails.
std::optional<std::string> RandomHex(std::size_t bytes);
/// SHA-256 of `text` as lowercase hex.
std::string Sha256Hex(std::string_view text);
/// Whether `text` is `length` lowercase hex digits.
bool IsHex(std::string_view text, std::size_t length);
