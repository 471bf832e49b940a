#!/usr/bin/env bash
# Installs what is missing, builds the games service in Release and starts it on 127.0.0.1:8080 with
# its SQLite board in a scratch data directory (printed; kept after the server stops). Extra arguments
# go to zorblux-server, e.g. scripts/serve.sh --listen 127.0.0.1:9000.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target zorblux-server -j"$(nproc)"
data_dir="${ZORBLUX_SERVER_DATA:-$(mktemp -d -t zorblux-server-XXXXXX)}"
echo "board: $data_dir/board.sqlite3"
exec build/release/zorblux-server --listen 127.0.0.1:8080 --data-dir "$data_dir" --assets "$PWD/assets" "$@"
