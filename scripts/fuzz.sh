#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) and runs each for SECONDS
# (default 60) on its seed corpus and dictionary. Prints one line per target:
# runs, executions per second and findings. A finding's input is kept under
# build-fuzz/findings/NAME/ and makes the script exit with status 1.
#   HC_FUZZ_JOBS=N   run N targets at once (default 1)
#   HC_FUZZ_ONLY="a b"  run only these targets (e.g. "settings wav")
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${HC_FUZZ_JOBS:-1}"

scripts/setup.sh --packages-only clang libclang-rt-14-dev
# -O1: quick to build, and what libFuzzer is usually run at.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DHC_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
cmake --build build-fuzz --target hc_fuzz_all -j"$(nproc)" >/dev/null

targets="${HC_FUZZ_ONLY:-$(ls fuzz/*_fuzz.cpp | sed 's|fuzz/||; s|_fuzz.cpp||' | tr '\n' ' ')}"
out=build-fuzz/runs
rm -rf "$out" build-fuzz/findings
mkdir -p "$out"

run_one() {
  local name="$1"
  local corpus="build-fuzz/corpus/$name" findings="build-fuzz/findings/$name"
  mkdir -p "$corpus" "$findings"
  local dict=()
  [ -f "fuzz/$name.dict" ] && dict=("-dict=fuzz/$name.dict")
  # New inputs go to the work corpus; the seeds in fuzz/corpus stay as they are.
  set +e
  "build-fuzz/fuzz/hc_${name}_fuzz" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$name" >"$out/$name.log" 2>&1
  echo $? >"$out/$name.rc"
  set -e
}

pids=()
for name in $targets; do
  run_one "$name" &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait

status=0
for name in $targets; do
  log="$out/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  found=$(find "build-fuzz/findings/$name" -type f | wc -l)
  printf '%-12s runs %-10s exec/s %-8s findings %s\n' "$name" "${runs:-?}" "${rate:-?}" "$found"
  if [ "$(cat "$out/$name.rc")" != 0 ] || [ "$found" != 0 ]; then
    status=1
    echo "  see $log and build-fuzz/findings/$name/"
  fi
done
exit $status
