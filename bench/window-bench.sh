#!/usr/bin/env bash
# Measures the window host under Xvfb: time from launch to the first frame
# (the median of LAUNCHES=5 starts), CPU use and peak memory while the title
# screen waits IDLE_SECONDS=10 for a key, and the time from a key to the frame
# that shows its effect; then, in the month picker, its CPU use over
# IDLE_SECONDS of waiting, the time from a pointer move to the frame with the
# box moved, and how far past 2 seconds its window for a second digit ends.
#
#   bench/window-bench.sh [PATH/TO/paceward]
#
# Needs Xvfb, xdotool and bc (tools/setup.sh bench installs them, builds and
# runs this). Starts its own Xvfb (1920x1080, 24 bit) on a free
# display and stops it afterwards. Runs in a fresh temporary folder, so no
# year file of yours is touched.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
binary="$(realpath "${1:-$here/../build/paceward}")"
idle_seconds="${IDLE_SECONDS:-10}"
[[ -x "$binary" ]] || { echo "no paceward at $binary (build it, or pass its path)" >&2; exit 1; }
for tool in Xvfb xdotool bc; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display_number=90
while [[ -e "/tmp/.X11-unix/X$display_number" || -e "/tmp/.X$display_number-lock" ]]; do
  display_number=$((display_number + 1))
done
export DISPLAY=":$display_number"
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.01
done
# A desktop's X server is idle when a program starts; give this one a moment
# to finish with the probe above.
sleep 1

now() { date +%s.%N; }
# CPU time of every thread of the process, in nanoseconds.
cpu_ns() {
  local total=0 task
  for task in /proc/"$1"/task/*/schedstat; do
    total=$((total + $(cut -d' ' -f1 "$task")))
  done
  echo "$total"
}
# utime + stime in clock ticks, as ps and top count them.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
frame_count() { grep -c '^paceward-bench: frame' "$work/stderr" || true; }
frame_time() { grep '^paceward-bench: frame' "$work/stderr" | sed -n "${1}p" | awk '{print $3}'; }
wait_for_frames() {
  for _ in $(seq 500); do
    [[ "$(frame_count)" -ge "$1" ]] && return 0
    sleep 0.01
  done
  echo "no frame $1 within 5 s" >&2
  exit 1
}

cd "$work"
# Start-up: several launches, each closed again after its first frame.
launches="${LAUNCHES:-5}"
first_frames=()
for _ in $(seq "$launches"); do
  launched="$(now)"
  PACEWARD_BENCH=1 "$binary" 2>"$work/stderr" &
  app_pid=$!
  wait_for_frames 1
  first_frames+=("$(echo "($(frame_time 1) - $launched) * 1000" | bc -l)")
  kill -TERM "$app_pid"
  wait "$app_pid" || true
  app_pid=""
  sleep 0.5
done
sorted_first_frames="$(printf '%s\n' "${first_frames[@]}" | sort -g)"
first_frame_median="$(echo "$sorted_first_frames" | sed -n "$(((launches + 1) / 2))p")"
first_frame_min="$(echo "$sorted_first_frames" | head -1)"
first_frame_max="$(echo "$sorted_first_frames" | tail -1)"

# The wait: one more launch sits in the title screen's wait for a key, and
# later in the month picker, for a year file of two runs made here.
printf 'T, 1  5 87 5  40  0 \r\nT, 6  7 87 10  80  0 \r\n' >"$work/87.DAT"
launched="$(now)"
PACEWARD_BENCH=1 "$binary" 2>"$work/stderr" &
app_pid=$!
wait_for_frames 1

sleep 1  # let the window settle before measuring the wait
ticks_before="$(cpu_ticks "$app_pid")"
ns_before="$(cpu_ns "$app_pid")"
sleep "$idle_seconds"
ticks_after="$(cpu_ticks "$app_pid")"
ns_after="$(cpu_ns "$app_pid")"
peak_kb="$(awk '/^VmHWM/ {print $2}' "/proc/$app_pid/status")"
ticks_per_second="$(getconf CLK_TCK)"
cpu_percent="$(echo "($ns_after - $ns_before) / ($idle_seconds * 10000000)" | bc -l)"
tick_percent="$(echo "($ticks_after - $ticks_before) * 100 / ($ticks_per_second * $idle_seconds)" | bc -l)"

# A key ends the title wait: time until the next frame is shown.
frames_before="$(frame_count)"
window="$(xdotool search --name '^PACEWARD$' | head -1)"
key_sent="$(now)"
xdotool key --window "$window" space
wait_for_frames $((frames_before + 1))
key_ms="$(echo "($(frame_time $((frames_before + 1))) - $key_sent) * 1000" | bc -l)"
size="$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')"

# The month picker: G in the menu, the year 87, then the twelve months wait.
send_keys() {
  local before
  before="$(frame_count)"
  xdotool key --window "$window" "$@"
  wait_for_frames $((before + 1))
}
send_keys g
send_keys 8 7 Return
sleep 1  # the load and the picker are drawn; let the window settle
picker_ns_before="$(cpu_ns "$app_pid")"
sleep "$idle_seconds"
picker_ns_after="$(cpu_ns "$app_pid")"
picker_percent="$(echo "($picker_ns_after - $picker_ns_before) / ($idle_seconds * 10000000)" | bc -l)"

# A pointer move over month 6 (x 261 to 284 of 640) moves the box.
read -r window_width window_height <<<"$(echo "$size" | tr 'x' ' ')"
frames_before="$(frame_count)"
move_sent="$(now)"
xdotool mousemove --window "$window" $((272 * window_width / 640)) $((window_height / 3))
wait_for_frames $((frames_before + 1))
move_ms="$(echo "($(frame_time $((frames_before + 1))) - $move_sent) * 1000" | bc -l)"

# The key 1 opens the 2-second window; its end clears the picker for the graph.
sleep 0.5
frames_before="$(frame_count)"
window_ns_before="$(cpu_ns "$app_pid")"
digit_sent="$(now)"
xdotool key --window "$window" 1
for _ in $(seq 400); do
  [[ "$(frame_count)" -gt "$frames_before" ]] && break
  sleep 0.01
done
wait_for_frames $((frames_before + 1))
window_ns_after="$(cpu_ns "$app_pid")"
window_end_ms="$(echo "($(frame_time $((frames_before + 1))) - $digit_sent - 2) * 1000" | bc -l)"
window_percent="$(echo "($window_ns_after - $window_ns_before) / 20000000" | bc -l)"

# Closing (SDL turns SIGTERM into a window close) ends the program with status 0.
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""

printf 'machine         %s, %s cores, %s\n' "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)" \
  "$(nproc)" "$(uname -sr)"
printf 'window          %s under Xvfb 1920x1080x24\n' "$size"
printf 'first frame     %.1f ms after launch, median of %s (%.1f to %.1f; target <= 60)\n' \
  "$first_frame_median" "$launches" "$first_frame_min" "$first_frame_max"
printf 'idle CPU        %.3f %% of a core over %s s, %s us of CPU (target <= 0.1); by ticks %.2f %%\n' \
  "$cpu_percent" "$idle_seconds" "$(((ns_after - ns_before) / 1000))" "$tick_percent"
printf 'peak memory     %.1f MB (VmHWM; target <= 20)\n' "$(echo "$peak_kb / 1024" | bc -l)"
printf 'key to frame    %.1f ms, xdotool included (target <= one refresh, 16.7)\n' "$key_ms"
printf 'picker idle CPU %.3f %% of a core over %s s, %s us of CPU (target <= 0.5)\n' \
  "$picker_percent" "$idle_seconds" "$(((picker_ns_after - picker_ns_before) / 1000))"
printf 'pointer to box  %.1f ms, xdotool included (target <= one refresh, 16.7)\n' "$move_ms"
printf '2 s window      ends %+.1f ms from 2 s after the key, xdotool included (target within 16.7); %.2f %% of a core in it\n' \
  "$window_end_ms" "$window_percent"
printf 'exit on close   status %s\n' "$status"
