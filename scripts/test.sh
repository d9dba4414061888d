#!/usr/bin/env bash
# Installs what is missing, checks the sources' format and layers, builds
# everything and runs every test: natively with sanitizers, cross-built under
# Wine (unit and end-to-end), and the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/builds.sh

started=$SECONDS
stage_times=()
stage_done() { stage_times+=("$1: $((SECONDS - stage_started)) s"); stage_started=$SECONDS; }
stage_started=$SECONDS

status=0
summary=()
echo "== format"
if git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror; then
  summary+=("format: the sources keep .clang-format")
else
  status=1
  summary+=("format: drifted from .clang-format (clang-format -i the files named above)")
fi
echo "== layers"
if scripts/check-layers.py; then
  summary+=("layers: every include points down (cmake/layers.txt)")
else
  status=1
  summary+=("layers: an include points up (named above)")
fi
stage_done "format and layers"

# The Windows tests take longest and mostly wait (for Wine, the display, the
# stand-in API), so they start first: the native build needs to give them
# only the stand-in API before the Windows build. The native build and its
# tests, and the fuzzers' build and runs, go on in their pauses. Each run's
# output goes to its ctest.log, shown when all are done.
configure_native
cmake --build "$native" -j"$jobs" --target stand_in_api
configure_win32
# Wine's first boot of the build's template prefix mostly waits: it goes on
# while the Windows build compiles, instead of holding up the first tests.
(unset WINEPREFIX; . scripts/wine_prefix.sh && use_wine_prefix "$PWD/$win32/wineprefix-template") & prefix_boot=$!
cmake --build "$win32" -j"$jobs"
wait "$prefix_boot" || status=1
stage_done "stand-in API and Windows build"

run_tests() { (cd "$1" && ctest --output-on-failure -j"$jobs" >ctest.log 2>&1); }
# build_and_run_tests <folder> <configure>: builds the folder, then its tests.
build_and_run_tests() {
  "$2"
  if ! cmake --build "$1" -j"$jobs" >"$1/build.log" 2>&1; then
    cat "$1/build.log"
    return 1
  fi
  run_tests "$1"
}
echo "== ctest in $win32, and in $native and $fuzz once built, side by side"
run_tests "$win32" & win32_tests=$!
build_and_run_tests "$native" configure_native & native_tests=$!
build_and_run_tests "$fuzz" configure_fuzz & fuzz_tests=$!
for run in "$native:$native_tests" "$win32:$win32_tests" "$fuzz:$fuzz_tests"; do
  dir=${run%%:*}
  if wait "${run##*:}"; then :; else status=1; fi
  echo "== ctest in $dir"
  [ ! -f "$dir/ctest.log" ] || cat "$dir/ctest.log"
  summary+=("$dir: $(grep -E 'tests passed|tests failed' "$dir/ctest.log" 2>/dev/null | tail -1 || echo 'not built')")
done
stage_done "tests, and the native and fuzz builds, side by side"

echo "== summary"
printf '%s\n' "${summary[@]}"
printf 'time: %s s in all; %s\n' "$((SECONDS - started))" "$(IFS=';'; echo "${stage_times[*]}" | sed 's/;/, /g')"
echo "screenshots of the end-to-end tests: $win32/screenshots/"
exit $status
