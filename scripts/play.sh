#!/usr/bin/env bash
# Installs what is missing, builds the game and the launcher, lays out a runnable folder and starts
# the launcher in it with the shipped content. The folder keeps your own Grubo!.cfg and Player.cfg.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

folder=${GRUBO_FOLDER:-$PWD/grubo}
# The same flags as the test command, so neither rebuilds the other's build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
cmake --build build -j "$(nproc)" --target grubo_game grubo_replay launcher
cmake --install build --component folder --prefix "$folder" >/dev/null

cd "$folder"
exec ./launcher "$@"
