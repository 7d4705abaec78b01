#!/usr/bin/env bash
# Measures the window on simulated devices (release build, offscreen):
#  - cold start: process start to the first shown window, median of 7;
#  - resident memory after start and after 60 s with every simulated device;
#  - CPU of the process over 30 s with the window shown and the mouse's
#    preview animating (the mouse page selected).
# Usage: bench/window_measure.sh [build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
app="$build/src/app/tr40-maxi"
[ -x "$app" ] || { echo "build $app first (cmake --build --preset release)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
ticks=$(getconf CLK_TCK)

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

starts=()
for _ in 1 2 3 4 5 6 7; do
  begin=$(date +%s%N)
  coproc APP { TR40_REPORT_SHOWN=1 exec "$app" --simulate default --data-home "$work/home" 2>/dev/null; }
  read -r word shown <&"${APP[0]}"
  kill -TERM "$APP_PID"; wait "$APP_PID" || true
  starts+=("$(( (shown - begin) / 1000000 ))")
done
echo "cold start to the first shown window: median $(printf '%s\n' "${starts[@]}" | median) ms (runs: ${starts[*]})"

"$app" --simulate default --data-home "$work/home" 2>/dev/null &
pid=$!
sleep 5
rss_start=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
cpu_before=$(awk '{print $14 + $15}' /proc/$pid/stat)
sleep 30
cpu_after=$(awk '{print $14 + $15}' /proc/$pid/stat)
sleep 25
rss_60=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
kill -TERM $pid; wait $pid || true
echo "resident memory: $((rss_start / 1024)) MB after start, $((rss_60 / 1024)) MB after 60 s"
awk -v t="$((cpu_after - cpu_before))" -v hz="$ticks" 'BEGIN {printf "CPU over 30 s, window shown, mouse preview animating: %.2f %% of one core\n", 100 * t / hz / 30}'
