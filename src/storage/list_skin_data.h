#pragma once
// One group of the skin catalogue, in display order.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "storage/skin_data.h"

struct ListSkinData {
  std::vector<SkinData> listSkin;

  /// Reads {"listSkin": [skin objects]} with member names in any letter case; unknown members are
  /// skipped, a missing list is empty. nullopt (with `error` set) for text that is not of this form.
  static std::optional<ListSkinData> FromText(std::string_view text, std::string& error);
  static std::optional<ListSkinData> FromJson(const nlohmann::json& object, std::string& error);
};
