/*
 * Holds Crypto's digests and Base64 conversions to fixed answers, mostly the published test
 * vectors. Digests are compared as lowercase hex text. Base64 is checked in both directions, first
 * on short texts that need two, one or no padding signs, then on binary data. Decoding is strict:
 * text that is not fully padded Base64 gives an empty optional, not a partial result.
 */
#include "platform/store/crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A view made from a C string ends at the first NUL, which is fine for the plain vectors passed
// here.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(CryptoTest, Md5MatchesRfc1321TestSuite) {
  const struct {
    const char* input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Crypto::Md5Hex(c.input), c.digest) << '"' << c.input << '"';
}

TEST(CryptoTest, Md5HashesTheBytesAsGiven) {
  // Texts are hashed as their UTF-8 bytes ("é" is c3 a9), embedded NUL bytes included.
  EXPECT_EQ(Crypto::Md5Hex("\xc3\xa9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
  // The length 3 is given because a view of the bare literal would stop at the NUL and only "a"
  // would be hashed.
  EXPECT_EQ(Crypto::Md5Hex(std::string_view("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

TEST(CryptoTest, Sha256MatchesFips180Vectors) {
  const struct {
    std::string_view input;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Crypto::Sha256Hex(c.input), c.digest) << '"' << c.input << '"';
}

TEST(CryptoTest, Base64RoundTripsRfc4648Vectors) {
  const struct {
    const char* plain;
    const char* encoded;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Crypto::Base64Encode(Bytes(c.plain)), c.encoded);
    std::optional<std::vector<uint8_t>> decoded = Crypto::Base64Decode(c.encoded);
    ASSERT_TRUE(decoded.has_value()) << c.encoded;
    EXPECT_EQ(*decoded, Bytes(c.plain));
  }
}

TEST(CryptoTest, Base64KeepsBinaryBytesAndUsesNoLineBreaks) {
  std::vector<uint8_t> all(256 * 3);
  // As 7 is odd, its multiples run through all 256 byte values before they repeat, so the 768
  // bytes hold each value three times.
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i * 7);
  const std::string text = Crypto::Base64Encode(all);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // 768 divides by 3, so no padding is needed: 4 * 768 / 3 = 1024 characters.
  EXPECT_EQ(text.size(), 4 * all.size() / 3);
  EXPECT_EQ(Crypto::Base64Decode(text), all);
  // The level record of the store format: tag byte 0, then 2, 12.5, 0 as little-endian floats.
  const std::vector<uint8_t> record = {0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x48, 0x41, 0x00, 0x00, 0x00, 0x00};
  // 13 bytes make four full groups and one left-over byte, hence 20 characters ending in "==".
  EXPECT_EQ(Crypto::Base64Encode(record), "AAAAAEAAAEhBAAAAAA==");
}

TEST(CryptoTest, Base64RefusesTextThatIsNotPaddedBase64) {
  // Among these are missing padding, foreign characters, spaces, a line break at the end and two
  // complete encodings joined together.
  for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v!A==", "Zm 9v", "Zg==Zg==", "=Zg=", "Zm9vY", " Zm9v", "Zm9v\n"})
    EXPECT_FALSE(Crypto::Base64Decode(bad).has_value()) << '"' << bad << '"';
}

}  // namespace
