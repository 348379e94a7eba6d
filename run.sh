#!/usr/bin/env bash
# Builds the optimised game and plays it: ./run.sh [path/to/GAME.LAB]
set -euo pipefail
cd "$(dirname "$0")"

if [ $# -gt 1 ]; then
    echo "Usage: $0 [path/to/GAME.LAB]" >&2
    exit 1
fi

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target korvalen

exec build/release/korvalen "$@"
