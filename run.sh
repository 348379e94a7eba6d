#!/usr/bin/env bash
# Builds the optimised game and plays it: ./run.sh [path/to/GAME.LAB]
# Without a path it plays a freshly generated demo installation of our own content.
set -euo pipefail
cd "$(dirname "$0")"

if [ $# -gt 1 ]; then
    echo "Usage: $0 [path/to/GAME.LAB]" >&2
    exit 1
fi

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target korvalen korvalen-synth korvalen-replay

if [ $# -eq 1 ]; then
    exec build/release/korvalen "$1"
fi

demo=build/release/demo
rm -rf "$demo"
build/release/korvalen-synth "$demo"
exec build/release/korvalen "$demo/GAME.LAB"
