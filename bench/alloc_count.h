#pragma once
// Counts operator new calls between Start and Stop, in the benchmark program (render_bench.cpp replaces
// operator new for it).
namespace alloc_count {
void Start();
/// The calls since Start; counting stops.
long Stop();
}  // namespace alloc_count
