// One headless frame with 1,000 active objects, each with an update and a fixed update hook.
#include <benchmark/benchmark.h>

#include "platform/base/log.h"
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace {
class Spinner : public Component {
 public:
  float angle = 0;
  int steps = 0;
  void Update() override { angle += 90.0f * Time::DeltaTime(); }
  void FixedUpdate() override { ++steps; }
};

void BM_FrameWith1000Objects(benchmark::State& state) {
  Log::SetEcho(false);
  World world;
  for (int i = 0; i < 1000; ++i) world.CreateGameObject("o")->AddComponent<Spinner>();
  world.RunFrame(1.0 / 60);
  for (auto _ : state) world.RunFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
