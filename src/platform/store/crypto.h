#pragma once
// MD5 and Base64 through OpenSSL's libcrypto, for the store's integrity hashes and array entries;
// SHA-256 for naming the exact bytes of a file (a replay names the level file it was made on).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Crypto {
 public:
  /// MD5 of the bytes of `data` as 32 lowercase hexadecimal digits; "" only if libcrypto fails (logged).
  static std::string Md5Hex(std::string_view data);
  /// SHA-256 of the bytes of `data` as 64 lowercase hexadecimal digits; "" only if libcrypto fails (logged).
  static std::string Sha256Hex(std::string_view data);

  /// Standard Base64 (RFC 4648, with '=' padding, no line breaks).
  static std::string Base64Encode(std::span<const uint8_t> bytes);
  /// Decodes standard padded Base64; nullopt for any other text (bad length, characters or padding).
  static std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);
};
