#!/usr/bin/env bash
# Measures a cold build of the test configuration and the test run the way a
# small CI machine sees it: two cores, no compiler cache, an empty build folder.
# Prints the wall time of configure, build and tests, then of the
# ThreadSanitizer step (its configure, build and tests in BUILD_DIR-tsan, over
# the test configuration's data folder, as scripts/test runs it; KX_TSAN=OFF
# leaves it out), and the total.
#
#   tools/measure_test_build.sh [SOURCE_DIR] [BUILD_DIR]
#
# KX_MEASURE_CORES picks the cores (default "0,1"); KX_MEASURE_CC and
# KX_MEASURE_CXX the compilers (default clang, as scripts/test uses);
# KX_SANITIZE as in scripts/test. Extra CMake options can be passed in
# KX_MEASURE_CMAKE_ARGS.
set -euo pipefail

src=$(cd "${1:-$(dirname "$0")/..}" && pwd)
build=${2:-$src/build/measure}
cores=${KX_MEASURE_CORES:-0,1}
jobs=$(( $(tr ',' '\n' <<<"$cores" | wc -l) ))
pin=(taskset -c "$cores")

tsan=$build-tsan
export CCACHE_DISABLE=1
rm -rf "$build" "$tsan"
mkdir -p "$(dirname "$build")"

seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

t0=$(seconds)
# shellcheck disable=SC2086
"${pin[@]}" cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="${KX_MEASURE_CC:-clang}" -DCMAKE_CXX_COMPILER="${KX_MEASURE_CXX:-clang++}" \
  -DKX_TESTS=ON -DKX_SANITIZE="${KX_SANITIZE:-ON}" -DKX_USE_CCACHE=OFF \
  ${KX_MEASURE_CMAKE_ARGS:-} >"$build.configure.log" 2>&1
t1=$(seconds)
"${pin[@]}" cmake --build "$build" -j "$jobs" >"$build.build.log" 2>&1
t2=$(seconds)
mkdir -p "$build/test-tmp"
(cd "$build" && "${pin[@]}" ctest -j "$jobs" >"$build.test.log" 2>&1) || true
t3=$(seconds)
t4=$t3
if [ "${KX_TSAN:-ON}" != OFF ]; then
  {
    "${pin[@]}" cmake -S "$src" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER="${KX_MEASURE_CC:-clang}" -DCMAKE_CXX_COMPILER="${KX_MEASURE_CXX:-clang++}" \
      -DKX_SANITIZE=thread -DKX_TSAN_DATA_DIR="$build/data" -DKX_USE_CCACHE=OFF &&
      "${pin[@]}" cmake --build "$tsan" -j "$jobs" &&
      mkdir -p "$tsan/test-tmp" &&
      (cd "$tsan" && "${pin[@]}" ctest -j "$jobs")
  } >"$tsan.log" 2>&1 || true
  t4=$(seconds)
fi

echo "cores $cores, ${KX_MEASURE_CXX:-clang++}, compiler cache off, sanitizers ${KX_SANITIZE:-ON}"
echo "configure $(elapsed "$t0" "$t1") s"
echo "build     $(elapsed "$t1" "$t2") s"
echo "tests     $(elapsed "$t2" "$t3") s   ($(grep -E 'tests passed|tests failed' "$build.test.log" | tail -n 1))"
if [ "${KX_TSAN:-ON}" != OFF ]; then
  echo "tsan step $(elapsed "$t3" "$t4") s   ($(grep -E 'tests passed|tests failed' "$tsan.log" | tail -n 1))"
fi
echo "total     $(elapsed "$t0" "$t4") s"
