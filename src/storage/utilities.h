#pragma once
// Small static helpers shared by the storage code and the leaderboard.
#include <cstdint>
#include <string>
#include <string_view>

class Utilities {
 public:
  /// MD5 of the text's UTF-8 bytes as 32 lowercase hexadecimal digits.
  static std::string Md5(std::string_view text);
  /// Sum of the stars of the levels 1 to "max-level", read from their protected level records;
  /// 0 when "max-level" is 0 or less.
  static int32_t GetTotalStars();
};
