// zorblux-sim share --stars S --time T --level L: prints the link the share button would open for that
// result (stars 0: the loss message), without opening it.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "menus/btn_social.h"
#include "sim_commands.h"
#include "sim_options.h"

namespace {
constexpr const char* kSynopsis = "zorblux-sim share --stars S --time T --level L";
constexpr const char* kHelp =
    "Usage: zorblux-sim share --stars S --time T --level L\n"
    "  S whole stars 0 to 3 (0: lost), T seconds 0 to 86400, L the level number 1 to 1000000\n";
}  // namespace

int RunShareCommand(int argc, char** argv) {
  std::optional<std::int32_t> stars, level;
  std::optional<float> time;
  SimOptions options("share", kSynopsis, kHelp);
  options.Integer("--stars", stars, 0, 3).Number("--time", time, 0.0, 86400.0).Integer("--level", level, 1, 1000000);
  if (const auto exit = options.Parse(argc, argv)) return *exit;
  if (!stars) return options.Fail("--stars S is required");
  if (!time) return options.Fail("--time T is required");
  if (!level) return options.Fail("--level L is required");

  const std::string link = BtnSocial::ShareLink(*stars, *time, *level);
  if (link.empty()) {
    std::fprintf(stderr, "zorblux-sim share: the settings have no %s\n", std::string(BtnSocial::kComposeUrlSetting).c_str());
    return 1;
  }
  std::printf("%s\n", link.c_str());
  return 0;
}
