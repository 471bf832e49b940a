#pragma once
// Shared set-up of the playfield tests: the real assets, the component types registered, and frames
// of exactly 1/60 s.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/store/app_paths.h"
#include "platform/physics/physics2d.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "playfield/playfield_components.h"

namespace playfield_test {

inline constexpr double kFrame = 1.0 / 60;

/// Runs whole frames covering `seconds` of game time (at time scale 1).
inline void RunSeconds(World& world, double seconds) {
  const int frames = static_cast<int>(std::lround(seconds / kFrame));
  for (int i = 0; i < frames; ++i) world.RunFrame(kFrame);
}

/// Instantiates "Prefabs/Objects/<name>" (or any template path containing a '/').
inline GameObject* Spawn(const std::string& name, Vec3 at = {}) {
  const std::string path = name.find('/') == std::string::npos ? "Prefabs/Objects/" + name : name;
  auto tmpl = Resources::LoadTemplate(path);
  if (!tmpl) {
    ADD_FAILURE() << "no template " << path;
    return nullptr;
  }
  GameObject* o = Instantiate(*tmpl, at);
  if (o == nullptr) ADD_FAILURE() << "template " << path << " refused";
  return o;
}

class PlayfieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPaths::SetAssetDir(ZORBLUX_SOURCE_ASSETS);
    Resources::ClearCache();
    RegisterPhysicsComponents();
    RegisterPlayfieldComponents();
  }
  void TearDown() override {
    AppPaths::SetAssetDir("");
    Resources::ClearCache();
  }
};

}  // namespace playfield_test
