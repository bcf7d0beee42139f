#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer:
#
#   scripts/fuzz.sh [seconds-per-target] [target...]
#
# Default: 600 seconds (10 minutes) for each of the targets in fuzz/. Builds
# build-fuzz with clang (installed from Debian's packages when missing), seeds
# each corpus from fuzz/seeds, the tests' fixtures and the regression inputs,
# and keeps every crashing input in build-fuzz/crashes/<target>/. A crash fixed
# in the sources goes to tests/fuzz_regressions/<target>/, which the normal
# suite replays (fuzz_replay_<target>).
set -euo pipefail

seconds=${1:-600}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_FUZZ_BUILD:-$root/build-fuzz}
jobs=${KORVEL_FUZZ_JOBS:-2}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(soap_response profile_file password_codec calendar outline_tracer http_response)
fi

if ! command -v clang++-14 >/dev/null || [ ! -e /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev >/dev/null
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKORVEL_FUZZ=ON -DBUILD_TESTING=OFF -DKORVEL_BROWSER=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"

# Leaks are looked for by the sanitizer suite; here they would stop a run on
# the caches Qt and libical keep for the whole process.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

summary=()
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  crashes=$build/crashes/$t
  mkdir -p "$corpus" "$crashes"
  for seed in "$root/fuzz/seeds/$t" "$root/tests/fuzz_regressions/$t"; do
    [ -d "$seed" ] && find "$seed" -type f -exec cp -n {} "$corpus/" \;
  done
  if [ "$t" = calendar ]; then
    find "$root/tests/outlook/fixtures" -type f -exec cp -n {} "$corpus/" \;
  fi
  log=$build/fuzz-$t.log
  echo "== $t: ${seconds}s, crashing inputs go to $crashes"
  set +e
  "$build/fuzz/fuzz_$t" "$corpus" -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=4096 \
    -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  found=$(find "$crashes" -type f | wc -l)
  summary+=("$(printf '%-16s %12s executions  %3d crashing inputs  (exit %d)' "$t" "${runs:-0}" "$found" "$rc")")
  tail -n 3 "$log"
done
echo
printf '%s\n' "${summary[@]}"
