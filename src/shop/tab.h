#pragma once
#include <cstdint>

/// The skin catalogue's groups, as the shop's tabs name them.
enum class Tab : std::int32_t {
  Country = 0,
  Organization = 1,
  Special = 2,
};
