#!/usr/bin/env bash
# Measures the game beside the floor program (bench/floor) under Xvfb with SDL's software renderer:
# start to first window, menu resident memory at +2 s and +15 s, game screen CPU and paused game CPU,
# at 450x800 and 1080x1920. Each figure is the median of RUNS interleaved runs; every game run has a
# scratch data directory of its own.
#
#   scripts/measure_desktop.sh [--build DIR] [--runs N] [--level N] [--start-only]
#
# Needs Xvfb and xdotool. Start to first window is timed by bench/floor's zorblux-window-clock from the
# X server's map event where it is built (polling with xdotool is far coarser on a busy machine).
# --start-only measures only that, so many runs take little time. Prints a Markdown table.
set -euo pipefail

build=build
runs=5
level=3
start_only=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --level) level="$2"; shift 2 ;;
    --start-only) start_only=1; shift ;;
    *) echo "measure_desktop.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
game="$build/zorblux"
floor="$build/bench/floor/zorblux-floor"
clock="$build/bench/floor/zorblux-window-clock"
for bin in "$game" "$floor"; do
  [[ -x "$bin" ]] || { echo "measure_desktop.sh: $bin not built" >&2; exit 2; }
done
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "measure_desktop.sh: needs Xvfb and xdotool" >&2; exit 2; }

work=$(mktemp -d)
display=":$((200 + RANDOM % 500))"
Xvfb "$display" -screen 0 1280x2000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
child=""
cleanup() {
  [[ -n "$child" ]] && kill "$child" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.05; done 2>/dev/null || sleep 1
export DISPLAY="$display" SDL_VIDEODRIVER=x11 ZORBLUX_RENDERER=software SDL_AUDIODRIVER=dummy
unset ZORBLUX_DATA_DIR

ticks=$(getconf CLK_TCK)
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
rss_mib() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
# CPU share of one core over `seconds`, in percent.
cpu_percent() {
  local pid=$1 seconds=$2 t0 t1 w0 w1
  t0=$(cpu_ticks "$pid"); w0=$(now_ms)
  sleep "$seconds"
  t1=$(cpu_ticks "$pid"); w1=$(now_ms)
  [[ -n "$t0" && -n "$t1" ]] || return 0  # the program is gone: no figure
  awk -v d=$((t1 - t0)) -v hz="$ticks" -v ms=$((w1 - w0)) 'BEGIN { printf "%.1f", 100 * d / hz / (ms / 1000) }'
}
# Starts a program in the background; sets `child` and `started` (ms).
launch() {
  started=$(now_ms)
  "$@" >/dev/null 2>&1 &
  child=$!
}
# Starts a program like launch and puts the milliseconds until it maps its window in $work/.ms
# (sets `window` too).
launch_timed() {
  if [[ -x "$clock" ]]; then
    local line ms
    started=$(now_ms)
    line=$("$clock" "$@") || { child=""; : >"$work/.ms"; return 0; }
    read -r ms child window <<<"$line"
    echo "$ms" >"$work/.ms"
    return 0
  fi
  launch "$@"
  wait_window >"$work/.ms"
}
# Milliseconds from `started` until the child shows a window.
wait_window() {
  local wid=""
  for _ in $(seq 2000); do
    wid=$(xdotool search --onlyvisible --pid "$child" 2>/dev/null | head -n1 || true)
    [[ -n "$wid" ]] && break
    sleep 0.002
  done
  window=$wid
  echo $(( $(now_ms) - started ))
}
# Sleeps until `ms` milliseconds after `started`.
sleep_until() {
  local left=$(( $1 - ($(now_ms) - started) ))
  (( left > 0 )) && sleep "$(awk -v l=$left 'BEGIN { printf "%.3f", l / 1000 }')"
  return 0
}
stop() {
  kill "$child" 2>/dev/null || true
  wait "$child" 2>/dev/null || true
  # A program the window clock started is not this shell's child: wait for it to be gone.
  for _ in $(seq 200); do kill -0 "$child" 2>/dev/null || break; sleep 0.01; done
  child=""
}
# A figure for the table; none when the program had gone (it is said on stderr).
record() {
  if [[ -n "$2" ]]; then echo "$2" >>"$work/$1"; else echo "no $1 in this run: the program had ended" >&2; fi
}
data_dir() {
  local dir
  dir=$(mktemp -d "$work/data.XXXX")
  printf '{"width": %d, "height": %d}\n' "$1" "$2" >"$dir/window.json"
  echo "$dir"
}

for run in $(seq "$runs"); do
  echo "run $run of $runs" >&2
  for size in 450x800 1080x1920; do
    w=${size%x*}; h=${size#*x}
    # The game's menu: start, memory.
    launch_timed "$game" --data-dir "$(data_dir "$w" "$h")"
    record "game.start.$size" "$(cat "$work/.ms")"
    if (( start_only )); then
      stop
      launch_timed "$floor" --width "$w" --height "$h"
      record "floor.start.$size" "$(cat "$work/.ms")"
      stop
      continue
    fi
    sleep_until 2000; record "game.rss2.$size" "$(rss_mib "$child")"
    sleep_until 15000; record "game.rss15.$size" "$(rss_mib "$child")"
    stop
    # The game screen waiting for a shot, then paused (Esc).
    launch "$game" --data-dir "$(data_dir "$w" "$h")" --level "$level"
    wait_window >/dev/null
    sleep_until 3000; record "game.cpu.$size" "$(cpu_percent "$child" 6)"
    xdotool windowfocus --sync "$window" key Escape 2>/dev/null || xdotool key Escape
    sleep 1; record "game.paused.$size" "$(cpu_percent "$child" 6)"
    stop
    # The floor: start, memory, CPU.
    launch_timed "$floor" --width "$w" --height "$h"
    record "floor.start.$size" "$(cat "$work/.ms")"
    sleep_until 2000; record "floor.rss2.$size" "$(rss_mib "$child")"
    sleep_until 3000; record "floor.cpu.$size" "$(cpu_percent "$child" 6)"
    sleep_until 15000; record "floor.rss15.$size" "$(rss_mib "$child")"
    stop
  done
done

median() {
  [[ -f "$work/$1" ]] || { echo "-"; return; }
  sort -n "$work/$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo "| figure (median of $runs) | game | floor |"
echo "|---|---|---|"
for size in 450x800 1080x1920; do
  echo "| start to first window, $size (ms) | $(median game.start.$size) | $(median floor.start.$size) |"
done
for size in 450x800 1080x1920; do
  echo "| menu RSS, $size, +2 s / +15 s (MiB) | $(median game.rss2.$size) / $(median game.rss15.$size) | $(median floor.rss2.$size) / $(median floor.rss15.$size) |"
done
for size in 450x800 1080x1920; do
  echo "| game screen CPU, $size (% of a core) | $(median game.cpu.$size) | $(median floor.cpu.$size) |"
done
for size in 450x800 1080x1920; do
  echo "| paused game CPU, $size (% of a core) | $(median game.paused.$size) | $(median floor.cpu.$size) |"
done
