#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest; then the core tests again under
# AddressSanitizer and UBSan, and a short run of every fuzz harness.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
bash scripts/sanitize-tests.sh
bash scripts/fuzz-smoke.sh
