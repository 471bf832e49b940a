#!/usr/bin/env bash
# The command-line half of the save campaign: special files given to every file option, and the
# command lines that must be refused with exit 2. Prints one table row a case; a row whose exit status
# differs from the expected one is marked "MISS". Usage: scripts/cli_campaign.sh [BUILD_DIR]
set -u
build=${1:-build}
sim="$build/zorblux-sim"
game="$build/zorblux"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data"
printf 'not json\n' > "$scratch/bad.json"
# A level the model reads but the builder refuses: a template that does not exist.
cp tests/fixtures/loader/unknown-template.json "$scratch/level9.json"
# The game's cases need a display: a headless one, with no sound device.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

misses=0
row() {  # expected-exit description command...
  local expected=$1 what=$2
  shift 2
  local out
  out=$( (ulimit -v 2000000; timeout 10 "$@" 2>&1 >/dev/null) | head -c 300 | head -n 1 | LC_ALL=C tr -c '[:print:]\n' '?')
  local rc=${PIPESTATUS[0]}
  rc=$( (ulimit -v 2000000; timeout 10 "$@" >/dev/null 2>&1); echo $?)
  local mark=""
  [ "$rc" != "$expected" ] && { mark="MISS"; misses=$((misses + 1)); }
  printf '| %s | %s | %s | %s | %s |\n' "$what" "$expected" "$rc" "$mark" "${out:0:140}"
}

echo "| case | expected | exit | | first stderr line |"
echo "|---|---|---|---|---|"
row 2 "play --shots /dev/zero" "$sim" play --shots /dev/zero
row 2 "check --solutions /dev/zero" "$sim" check --file assets/Levels/level1.json --solutions /dev/zero
row 2 "check --file /dev/zero" "$sim" check --file /dev/zero --number 1
row 2 "play --file /dev/zero" "$sim" play --file /dev/zero --number 1 --release 0,4
row 2 "render --file /dev/zero" "$sim" render --file /dev/zero --number 1 --out "$scratch/x.png"
row 2 "solve --file /dev/zero" "$sim" solve --file /dev/zero --number 1
row 2 "model /dev/zero" "$sim" model /dev/zero
row 2 "build /dev/zero" "$sim" build /dev/zero
row 2 "check --levels /dev/zero" "$sim" check --levels /dev/zero
row 2 "play --file F (model reads, build refuses)" "$sim" play --file "$scratch/level9.json" --release 0,4
row 2 "render --file F (model reads, build refuses)" "$sim" render --file "$scratch/level9.json" --out "$scratch/y.png"
row 2 "play --level 73" "$sim" play --level 73 --release 0,4
row 2 "run --frames +5" "$sim" run --scene Menu --frames +5
row 2 "play --data-dir /proc/self/nope" "$sim" play --level 1 --release 0,4 --data-dir /proc/self/nope
row 2 "prefs --data-dir /proc/self/nope" "$sim" prefs --data-dir /proc/self/nope get-int max-level
raw=$("$sim" play --level $'\xff\xfe' --release 0,4 2>&1 >/dev/null | LC_ALL=C grep -c $'[\x80-\xff]')
if [ "$raw" = 0 ]; then printf '| non-UTF-8 bytes escaped in the message | 0 raw lines | 0 | | |\n'
else printf '| non-UTF-8 bytes escaped in the message | 0 raw lines | %s | MISS | |\n' "$raw"; misses=$((misses + 1)); fi
row 2 "zorblux --level 1 --level 2" "$game" --level 1 --level 2 --data-dir "$scratch/data"
row 2 "zorblux --data-dir twice" "$game" --data-dir "$scratch/data" --data-dir "$scratch/data"
row 2 "zorblux --fullscreen twice" "$game" --fullscreen --fullscreen --data-dir "$scratch/data"
row 2 "zorblux --data-dir /proc/self/nope" "$game" --data-dir /proc/self/nope
echo
echo "misses: $misses"
