#!/bin/sh
# The share of a core a playing host and its X server use over a match with seven computer players:
#   bench/host_cpu.sh GAME_FOLDER STRETCH [SECONDS] [OWN_NETWORK]
# GAME_FOLDER is a laid-out game (build/run); it is copied, and the copy's Grubo!.cfg gets the
# `Stretch`, WindowScale=0 (fitted), Bots=7 and UPnP=0. The host runs under an Xvfb of 1920x1080
# (so fitted is 1280x960 for Stretch 1 to 3, 1280x800 for Stretch 0) in a network of its own
# (OWN_NETWORK, default build/own_network), F1 starts the match, and after 5 s of play the user
# and system time of both processes is read from /proc/PID/stat over SECONDS (default 60). With
# PROFILE=FILE set, perf records the game into FILE meanwhile.
set -eu
folder=$1
stretch=$2
seconds=${3:-60}
own_network=${4:-$(dirname "$0")/../build/own_network}
own_network=$(cd "$(dirname "$own_network")" && pwd)/$(basename "$own_network")

work=$(mktemp -d)
xvfb_pid=
game_pid=
window=
# The game leaves play on Escape; one that has not ended a few seconds later (or after a failure)
# is killed, and only then its X server.
cleanup() {
  if [ -n "$game_pid" ]; then
    [ -n "${window:-}" ] && xdotool windowfocus --sync "$window" key Escape 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "$game_pid" 2>/dev/null || break
      sleep 0.3
    done
    kill -9 "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

cp -a "$folder" "$work/game"
sed -i -e "s/^Stretch=.*/Stretch=$stretch/" -e 's/^WindowScale=.*/WindowScale=0/' -e 's/^Bots=.*/Bots=7/' \
  -e 's/^UPnP=.*/UPnP=0/' \
  "$work/game/Grubo!.cfg"

# A display number nobody holds.
display=120
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
tries=0
until [ -e "/tmp/.X11-unix/X$display" ]; do
  tries=$((tries + 1))
  [ $tries -le 100 ] || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=":$display"

cd "$work/game"
"$own_network" ./Grubo! >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Grubo!' | head -n 1)
[ -n "$window" ] || { echo "no game window" >&2; exit 1; }
# F1 until the log says the match has begun (at most 10 tries).
for _ in 1 2 3 4 5 6 7 8 9 10; do
  xdotool windowfocus --sync "$window" keydown F1 sleep 0.1 keyup F1 2>/dev/null || true
  grep -q 'Game spawned' "$work/game.log" && break
  sleep 0.5
done
grep -q 'Game spawned' "$work/game.log" || { echo "the match did not start" >&2; exit 1; }
sleep 5

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
g0=$(ticks "$game_pid")
x0=$(ticks "$xvfb_pid")
t0=$(date +%s.%N)
if [ -n "${PROFILE:-}" ]; then
  perf record -q -g -o "$PROFILE" -p "$game_pid" -- sleep "$seconds" 2>/dev/null
else
  sleep "$seconds"
fi
g1=$(ticks "$game_pid")
x1=$(ticks "$xvfb_pid")
t1=$(date +%s.%N)
size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
hz=$(getconf CLK_TCK)
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended during the measurement" >&2; exit 1; }
awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v s="$stretch" -v size="$size" \
  'BEGIN { t = t1 - t0; printf "Stretch %s, window %s, %.1f s: game %.2f %% of a core, X server %.2f %%\n", s, size, t, 100 * g / hz / t, 100 * x / hz / t }'
