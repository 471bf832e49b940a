#include "platform/store/crypto.h"

// MD5() is deprecated in OpenSSL 3 in favour of EVP_Digest, but EVP fetches MD5 from the default
// provider, whose start-up (config file, provider tables) costs about 2 MiB and 6M instructions on
// the first hash: more than a headless run's own work. The one-shot digest needs none of it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <memory>

#include "platform/base/log.h"

namespace {
std::string Hex(const unsigned char* digest, unsigned int length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(2 * length, '0');
  for (unsigned int i = 0; i < length; ++i) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 0x0f];
  }
  return out;
}
}  // namespace

std::string Crypto::Md5Hex(std::string_view data) {
  unsigned char digest[MD5_DIGEST_LENGTH];
  if (MD5(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest) == nullptr) {
    Log::Error("MD5 digest failed in libcrypto");
    return {};
  }
  return Hex(digest, MD5_DIGEST_LENGTH);
}

// Hashed rarely (a replay saved or checked), so the provider's start-up cost does not matter here.
std::string Crypto::Sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1 || length != 32) {
    Log::Error("SHA-256 digest failed in libcrypto");
    return {};
  }
  return Hex(digest, length);
}

std::string Crypto::Base64Encode(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return {};
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');  // EVP_EncodeBlock adds a NUL
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                      static_cast<int>(bytes.size()));
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return out;
}

namespace {
bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
}  // namespace

std::optional<std::vector<uint8_t>> Crypto::Base64Decode(std::string_view text) {
  if (text.empty()) return std::vector<uint8_t>{};
  if (text.size() % 4 != 0) return std::nullopt;
  // EVP_DecodeBlock skips surrounding blanks and does not report the padding, so check the form here.
  size_t padding = 0;
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  for (size_t i = 0; i < text.size() - padding; ++i)
    if (!IsBase64Char(text[i])) return std::nullopt;
  std::vector<uint8_t> out(text.size() / 4 * 3);
  const int decoded = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
  if (decoded < 0 || static_cast<size_t>(decoded) != out.size()) return std::nullopt;
  out.resize(out.size() - padding);
  return out;
}
