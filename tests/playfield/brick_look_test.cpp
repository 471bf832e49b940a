// A brick's points left must read without colour: under simulated protanopia, deuteranopia and
// tritanopia, any two looks that stand for different points left still differ in a good share of
// their pixels (the pips), not just in hue. Portal variants, told apart by colour too, each carry a
// symbol of their own shape.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Matrix = std::array<float, 9>;

// Machado, Oliveira and Fernandes (2009), severity 1, on linear RGB.
struct Deficiency {
  const char* name;
  Matrix m;
};
const Deficiency kDeficiencies[] = {
    {"protanopia", {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f, 1.051998f}},
    {"deuteranopia", {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f}},
    {"tritanopia", {1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f, 0.691367f, 0.303900f}},
};

float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToSrgb(float c) {
  c = std::fmin(std::fmax(c, 0.0f), 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

struct Look {
  std::string sprite;
  int pointsLeft;
};
const Look kLooks[] = {{"brick-1", 1}, {"brick-2", 2}, {"brick-2-cracked", 1},
                       {"brick-3", 3}, {"brick-3-cracked", 2}, {"brick-3-broken", 1}};

// The sprite over the game's dark field, as simulated sRGB triples in 0..1.
std::vector<std::array<float, 3>> Simulated(const std::string& sprite, const Matrix& m, int& width, int& height) {
  const std::string path = std::string(ZORBLUX_SOURCE_ASSETS) + "/Sprites/" + sprite + ".svg";
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return {};
  width = rgba->w;
  height = rgba->h;
  const float field[3] = {0.07f, 0.08f, 0.16f};
  std::vector<std::array<float, 3>> out;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      const Uint8* p = row + 4 * x;
      const float a = p[3] / 255.0f;
      float lin[3];
      for (int c = 0; c < 3; ++c) lin[c] = ToLinear(p[c] / 255.0f * a + field[c] * (1.0f - a));
      std::array<float, 3> s{};
      for (int r = 0; r < 3; ++r) s[r] = ToSrgb(m[3 * r] * lin[0] + m[3 * r + 1] * lin[1] + m[3 * r + 2] * lin[2]);
      out.push_back(s);
    }
  }
  SDL_FreeSurface(rgba);
  return out;
}

// Share of pixels whose simulated colours are clearly apart.
float ShareApart(const std::vector<std::array<float, 3>>& a, const std::vector<std::array<float, 3>>& b) {
  int apart = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const float dr = a[i][0] - b[i][0], dg = a[i][1] - b[i][1], db = a[i][2] - b[i][2];
    if (std::sqrt(dr * dr + dg * dg + db * db) > 0.25f) ++apart;
  }
  return static_cast<float>(apart) / static_cast<float>(a.size());
}

}  // namespace

TEST(BrickLookTest, PointsLeftReadUnderColourBlindness) {
  for (const Deficiency& d : kDeficiencies) {
    for (std::size_t i = 0; i < std::size(kLooks); ++i) {
      for (std::size_t j = i + 1; j < std::size(kLooks); ++j) {
        if (kLooks[i].pointsLeft == kLooks[j].pointsLeft) continue;
        int wi = 0, hi = 0, wj = 0, hj = 0;
        const auto a = Simulated(kLooks[i].sprite, d.m, wi, hi);
        const auto b = Simulated(kLooks[j].sprite, d.m, wj, hj);
        ASSERT_FALSE(a.empty()) << kLooks[i].sprite << ": " << IMG_GetError();
        ASSERT_FALSE(b.empty()) << kLooks[j].sprite << ": " << IMG_GetError();
        ASSERT_EQ(wi * hi, wj * hj);
        EXPECT_GT(ShareApart(a, b), 0.03f) << kLooks[i].sprite << " and " << kLooks[j].sprite << " under " << d.name;
      }
    }
  }
}

namespace {
// Which pixels of a sprite are drawn (alpha over one half), at the sprite's own size.
std::vector<bool> Mask(const std::string& sprite) {
  const std::string path = std::string(ZORBLUX_SOURCE_ASSETS) + "/Sprites/" + sprite + ".svg";
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return {};
  std::vector<bool> mask;
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x) mask.push_back((static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch)[4 * x + 3] > 127);
  SDL_FreeSurface(rgba);
  return mask;
}

// The sprite of a template's child named `child`, "" if there is none.
std::string ChildSprite(const std::string& templateName, const std::string& child) {
  std::ifstream in(std::string(ZORBLUX_SOURCE_ASSETS) + "/Prefabs/Objects/" + templateName + ".json");
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object()) return {};
  for (const nlohmann::json& c : doc.value("children", nlohmann::json::array()))
    if (c.value("name", "") == child)
      for (const nlohmann::json& component : c.value("components", nlohmann::json::array()))
        if (component.value("type", "") == "SpriteRenderer") return component["fields"].value("sprite", "");
  return {};
}
}  // namespace

TEST(BrickLookTest, PortalVariantsDifferBySymbolShape) {
  const char* variants[] = {"portal-blue", "portal-pink", "portal-gold", "portal-green"};
  std::vector<std::vector<bool>> masks;
  for (const char* variant : variants) {
    const std::string symbol = ChildSprite(variant, "Symbol");
    ASSERT_FALSE(symbol.empty()) << variant << " has no Symbol child with a sprite";
    masks.push_back(Mask(symbol));
    ASSERT_FALSE(masks.back().empty()) << symbol << ": " << IMG_GetError();
    ASSERT_EQ(masks.back().size(), masks.front().size()) << symbol;
    // Big enough to read on a portal, not a speck.
    const auto covered = std::count(masks.back().begin(), masks.back().end(), true);
    EXPECT_GT(static_cast<float>(covered) / static_cast<float>(masks.back().size()), 0.08f) << symbol;
  }
  // Shapes apart: a good share of the pixels either symbol covers is covered by only one of them.
  for (std::size_t i = 0; i < masks.size(); ++i)
    for (std::size_t j = i + 1; j < masks.size(); ++j) {
      int either = 0, one = 0;
      for (std::size_t p = 0; p < masks[i].size(); ++p) {
        either += masks[i][p] || masks[j][p];
        one += masks[i][p] != masks[j][p];
      }
      ASSERT_GT(either, 0);
      EXPECT_GT(static_cast<float>(one) / static_cast<float>(either), 0.3f) << variants[i] << " and " << variants[j] << ": " << one << " of " << either;
    }
}
