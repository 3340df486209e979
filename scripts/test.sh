#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest; then the core tests again under
# AddressSanitizer and UBSan, a short run of every fuzz harness, and the Debian package's check
# (built, linted, installed, used and removed again).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
bash scripts/sanitize-tests.sh
bash scripts/fuzz-smoke.sh
if [ "$(id -u)" -eq 0 ]; then bash scripts/check-deb.sh; else sudo bash scripts/check-deb.sh; fi
