// zorblux-sim share --stars S --time T --level L: prints the link the share button would open for that
// result (stars 0 or less: the loss message), without opening it.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "menus/btn_social.h"
#include "sim_args.h"
#include "sim_commands.h"

namespace {
constexpr const char* kUsage =
    "Usage: zorblux-sim share --stars S --time T --level L\n"
    "  S whole stars (0 or less: lost), T seconds, L the level number\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "zorblux-sim share: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

std::optional<std::int32_t> ParseInt32(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (text->empty() || ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

std::optional<float> ParseSeconds(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  float value = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (text->empty() || ec != std::errc() || end != text->data() + text->size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}
}  // namespace

int RunShareCommand(int argc, char** argv) {
  if (HasFlag(argc, argv, "--help")) {
    std::printf("%s", kUsage);
    return 0;
  }
  const auto stars = ParseInt32(ArgValue(argc, argv, "--stars"));
  if (!stars) return Usage("--stars needs a whole number");
  const auto time = ParseSeconds(ArgValue(argc, argv, "--time"));
  if (!time) return Usage("--time needs a number of seconds");
  const auto level = ParseInt32(ArgValue(argc, argv, "--level"));
  if (!level) return Usage("--level needs a whole number");

  const std::string link = BtnSocial::ShareLink(*stars, *time, *level);
  if (link.empty()) {
    std::fprintf(stderr, "zorblux-sim share: the settings have no %s\n", std::string(BtnSocial::kComposeUrlSetting).c_str());
    return 1;
  }
  std::printf("%s\n", link.c_str());
  return 0;
}
