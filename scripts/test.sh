#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings as errors) and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --with-xvfb
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DZORBLUX_WERROR=ON >/dev/null
cmake --build build/test -j"$(nproc)"
ctest --test-dir build/test --output-on-failure -j"$(nproc)" "$@"
