// The bounded JSON reader: the depth bound holds exactly at the limit, comments follow the caller's
// rule, and every refusal says why.
#include "platform/store/json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

namespace {

// Nested(2) gives "[[]]". The depth must not be negative, as the cast would turn it into a huge
// length.
std::string Nested(int depth) {
  const auto n = static_cast<std::size_t>(depth);
  return std::string(n, '[') + std::string(n, ']');
}

TEST(JsonReaderTest, AcceptsOrRefusesByDepthAndComments) {
  struct Case {
    std::string text;
    int maxDepth;
    JsonComments comments;
    // Only the start of the expected message, so the cases for invalid JSON do not depend on the
    // parser's own wording after the colon.
    const char* error;  // nullptr: accepted
  };
  // Objects and arrays both count as levels: {"a": [{"b": 1}]} is object, array, object, so it
  // passes with a limit of 3 and fails with 2.
  const Case cases[] = {
      {Nested(8), 8, JsonComments::Skipped, nullptr},
      {Nested(9), 8, JsonComments::Skipped, "nesting deeper than 8 levels"},
      {"{\"a\": [{\"b\": 1}]}", 3, JsonComments::Refused, nullptr},
      {"{\"a\": [{\"b\": 1}]}", 2, JsonComments::Refused, "nesting deeper than 2 levels"},
      {"// note\n{\"a\": 1 /* one */}", kMaxJsonDepth, JsonComments::Skipped, nullptr},
      {"// note\n{\"a\": 1}", kMaxJsonDepth, JsonComments::Refused, "invalid JSON: "},
      {"{\"a\": 1,}", kMaxJsonDepth, JsonComments::Skipped, "invalid JSON: "},
      {"", kMaxJsonDepth, JsonComments::Skipped, "invalid JSON: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto doc = ParseJson(c.text, error, c.maxDepth, c.comments);
    if (c.error == nullptr) {
      EXPECT_TRUE(doc.has_value()) << error;
    } else {
      EXPECT_FALSE(doc.has_value());
      // rfind from position 0 can match only at the very start, so this is a prefix test.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
}

}  // namespace
