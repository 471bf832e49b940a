#!/usr/bin/env bash
# An install in Debian's games layout, staged under DESTDIR and then moved elsewhere, starts headless and
# finds its assets, its drawing helper and its desktop files; the source tree is never read.
# Usage: debian_games_layout.sh SOURCE_DIR WORK_DIR [COMPILER_LAUNCHER]
set -euo pipefail
src=$1
work=$2
launcher=${3:-}
build=$work/build
stage=$work/stage
moved=$work/moved
rm -rf "$stage" "$moved" "$work/data"
mkdir -p "$work"
fail() { echo "FAILED: $*" >&2; exit 1; }

configure=(-S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORBLUX_TESTS=OFF -DZORBLUX_BENCH=OFF
           -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games)
[ -n "$launcher" ] && configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
cmake "${configure[@]}" >"$work/configure.log" || { cat "$work/configure.log"; fail "configure"; }
cmake --build "$build" --parallel "${ZORBLUX_INSTALL_TEST_JOBS:-4}" --target zorblux zorblux-sim zorblux-sim-draw \
  >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; fail "build"; }
DESTDIR=$stage cmake --install "$build" >"$work/install.log" || fail "install"
# Nothing may rely on the staging path: the tree is moved before it runs.
mv "$stage" "$moved"
root=$moved/usr

for f in games/zorblux games/zorblux-sim libexec/zorblux/zorblux-sim-draw \
         share/games/zorblux/assets/Levels/level1.json share/games/zorblux/assets/Packs/bonus/pack.json \
         share/applications/zorblux.desktop share/metainfo/io.github.zorblux.Zorblux.metainfo.xml \
         share/icons/hicolor/48x48/apps/zorblux.png share/icons/hicolor/scalable/apps/zorblux.svg \
         share/man/man6/zorblux.6 share/man/man1/zorblux-sim.1 share/doc/zorblux/LICENSE; do
  [ -e "$root/$f" ] || fail "$f is not installed"
done
for f in bin share/games/applications share/games/icons share/games/metainfo games/zorblux-sim-draw; do
  [ ! -e "$root/$f" ] || fail "$f should not be installed"
done

export -n ZORBLUX_ASSETS ZORBLUX_DATA_DIR 2>/dev/null || true
unset ZORBLUX_ASSETS ZORBLUX_DATA_DIR
data=$work/data
version=$("$root/games/zorblux-sim" --version) || fail "zorblux-sim --version"
[[ $version == "zorblux-sim "* ]] || fail "zorblux-sim --version printed '$version'"
game_version=$("$root/games/zorblux" --version) || fail "zorblux --version"
[[ $game_version == "zorblux "* ]] || fail "zorblux --version printed '$game_version'"

# The headless tool reads the installed levels and runs its helper from libexec.
"$root/games/zorblux-sim" play --level 1 --release 0,4 --data-dir "$data/sim" >"$work/play.json" 2>"$work/play.err" \
  || { cat "$work/play.err"; fail "zorblux-sim play"; }
grep -q '"outcome"' "$work/play.json" || fail "zorblux-sim play printed no outcome"
"$root/games/zorblux-sim" render --level 1 --size 90x160 --out "$work/level1.png" --data-dir "$data/sim" \
  2>"$work/render.err" || { cat "$work/render.err"; fail "zorblux-sim render (the helper in libexec)"; }
[ -s "$work/level1.png" ] || fail "render drew nothing"

# The game itself, without a display, on level 1 for a few seconds.
status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 4 "$root/games/zorblux" --data-dir "$data/game" --level 1 \
  >"$work/game.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 124 ] || { cat "$work/game.out"; fail "zorblux exited with $status"; }
log=$data/game/zorblux.log
grep -q "assets $root/share/games/zorblux/assets" "$log" || { cat "$log"; fail "the game did not read the installed assets"; }
if grep -n "$src/assets" "$log"; then fail "the game read the source tree"; fi
if grep -qiE 'not found|No asset directory|unusable|refused' "$log"; then grep -iE 'not found|No asset|unusable|refused' "$log"; fail "the game missed an asset"; fi
echo "installed in the Debian games layout and ran from $moved"
