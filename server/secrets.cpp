/*
 * Makes random tokens and digests as lowercase hex through one helper, ToHex, whose alphabet is
 * the one IsHex accepts.
 */
#include "secrets.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace {

std::string ToHex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // High half first: 0xAF becomes "af".
    hex.push_back(kDigits[bytes[i] >> 4]);
    hex.push_back(kDigits[bytes[i] & 15]);
  }
  return hex;
}

}  // namespace

std::optional<std::string> RandomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  // RAND_bytes returns 1 on success; after anything else the buffer's content must not be used.
  if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) return std::nullopt;
  return ToHex(buffer.data(), buffer.size());
}

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  // SHA-256 fills 32 bytes of the buffer, so the result has 64 digits.
  return ToHex(digest, length);
}

bool IsHex(std::string_view text, std::size_t length) {
  if (text.size() != length) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}
