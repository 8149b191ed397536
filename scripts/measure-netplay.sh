#!/usr/bin/env bash
# The README's internet-play table: for each link, a real match of a dedicated server with three
# computer players and two clients (both on that link, or one near and one far), followed for 20
# seconds by build/tools/netplay/measure_netplay. Needs root (network namespaces), vde2 and Xvfb.
#
#   scripts/measure-netplay.sh [BUILD_DIR] [RUN_DIR]
#
# BUILD_DIR holds the tool (build); RUN_DIR is the game measured (BUILD_DIR/run), so that an older
# build's game can be measured by the same tool. About six minutes.
set -euo pipefail
build=${1:-build}
run=${2:-$build/run}
tool=$build/tools/netplay/measure_netplay
log=$(mktemp)
for links in "0 0" "50 50" "100 100" "150 150" "250 250" "60+20 60+20" "40/1 40/1" "5 250"; do
  # A run that could not start on a busy machine (a window or a join too slow) is tried once more.
  for try in 1 2; do
    # shellcheck disable=SC2086 # the links are words
    if line=$("$tool" --seconds 20 --run "$run" $links 2>"$log" | grep '^links'); then
      echo "$line"
      break
    fi
    [ "$try" = 2 ] && { echo "links $links: failed"; grep -v ALSA "$log" | head -5 >&2; }
  done
done
rm -f "$log"
