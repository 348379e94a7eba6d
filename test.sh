#!/usr/bin/env bash
# Checks the layering, builds the sanitized debug configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh clang libclang-rt-14-dev python3
status=0
scripts/check-layers.sh || status=1

cmake --preset dev
cmake --build --preset dev
ctest --preset dev || status=$?

# Short fuzz smoke of every reader, when clang can build the targets.
if command -v clang++ >/dev/null 2>&1 && [ -x scripts/fuzz-smoke.sh ]; then
    scripts/fuzz-smoke.sh 20 || status=1
fi
exit $status
