#!/usr/bin/env bash
# Builds every libFuzzer harness with clang into build-fuzz/ and runs each for a short while
# (FUZZ_SECONDS, default 10). A long run: FUZZ_SECONDS=3600 scripts/fuzz-smoke.sh NAME
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-10}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTNV_BUILD_GUI=OFF -DTNV_BUILD_TESTS=OFF -DTNV_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)"
shopt -s nullglob
failed=0
ran=0
for harness in build-fuzz/fuzz/*; do
  [ -f "$harness" ] && [ -x "$harness" ] || continue
  name="$(basename "$harness")"
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=(fuzz/*/corpus/"$name")
  echo "fuzz: $name for ${seconds}s"
  if ASAN_OPTIONS=detect_leaks=1 "$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      "$corpus" "${seeds[@]}" >"build-fuzz/$name.log" 2>&1; then
    ran=$((ran + 1))
  else
    echo "fuzz: $name FAILED, see build-fuzz/$name.log"; tail -40 "build-fuzz/$name.log"; failed=1
  fi
done
echo "fuzz: $ran harnesses ran clean"
exit $failed
