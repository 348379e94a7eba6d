#!/usr/bin/env bash
# Builds the Debian package from a release build of its own: build/package/korvalen-re_*.deb.
# Usage: [JOBS=n] scripts/package.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/package"
cd "$root"
"$root/scripts/install-deps.sh" dpkg-dev file
cmake --preset release -B "$build" -DKORVALEN_BENCH=OFF -DKORVALEN_TESTS=OFF
cmake --build "$build" -j "${JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB)
ls "$build"/*.deb
