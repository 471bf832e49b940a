// The floor of a zorblux-sim process start: a C++ program that loads the same shared libraries as the
// tool (Box2D, SQLite, the C++ runtime), prints one line and exits, with none of the tool's own work.
#include <box2d/box2d.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

int main(int argc, char**) {
  // Touch each library once, so the linker keeps every one of them.
  const std::string line = std::string("floor ") + sqlite3_libversion() + " " + std::to_string(b2_version.major);
  if (argc > 0) std::puts(line.c_str());
  return 0;
}
