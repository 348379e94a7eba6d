#!/usr/bin/env bash
# Checks the layering, builds the sanitized debug configuration and runs every test, then the
# render tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh clang libclang-rt-14-dev python3
status=0
scripts/check-layers.sh || status=1

cmake --preset dev
cmake --build --preset dev
ctest --preset dev || status=$?

# Some kernels randomise addresses beyond what ThreadSanitizer can map; run it without address
# randomisation where the system allows that. The build runs the test program too (test
# discovery), so it goes through the same wrapper.
no_aslr=()
if setarch "$(uname -m)" -R true >/dev/null 2>&1; then
    no_aslr=(setarch "$(uname -m)" -R)
fi
cmake --preset tsan
"${no_aslr[@]}" cmake --build --preset tsan
"${no_aslr[@]}" ctest --preset tsan || status=1

# Short fuzz smoke of every reader, when clang can build the targets.
if command -v clang++ >/dev/null 2>&1 && [ -x scripts/fuzz-smoke.sh ]; then
    scripts/fuzz-smoke.sh 10 || status=1
fi
exit $status
