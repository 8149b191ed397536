#!/usr/bin/env bash
# Installs what is missing, builds the game and the launcher, lays out a runnable folder and starts
# the launcher in it with the shipped content. The folder keeps your own Grubo!.cfg and Player.cfg.
# Each step says one line; the build's own output goes to build/play.log and is shown only when a
# step fails.
set -euo pipefail
cd "$(dirname "$0")/.."

folder=${GRUBO_FOLDER:-$PWD/grubo}
log=$PWD/build/play.log

# Runs a step with its output in the log; on failure shows the log's end and stops.
quietly() {
  local what=$1
  shift
  echo "$what"
  if ! "$@" >>"$log" 2>&1; then
    echo "That failed. The last lines of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}

echo "Checking the packages the game needs..."
./scripts/install-deps.sh

mkdir -p build
: >"$log"
# The same flags as the test command, so neither rebuilds the other's build.
quietly "Configuring the build..." \
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
quietly "Building the game and the launcher (a few minutes the first time)..." \
  cmake --build build -j "$(nproc)" --target grubo_game grubo_replay launcher
quietly "Laying out the game in $folder..." cmake --install build --component folder --prefix "$folder"

echo "Starting the launcher."
cd "$folder"
exec ./launcher "$@"
