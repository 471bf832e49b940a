#pragma once
// Display names: 1 to 16 visible characters of valid UTF-8. Control, format and other invisible
// characters are refused, so a board row can never be blank, reordered right to left or spoofed with
// hidden text.
#include <string>
#include <string_view>

inline constexpr int kNameMaxCharacters = 16;

/// "" when `name` is acceptable, else the message the refusal carries.
std::string NameProblem(std::string_view name);
