#!/usr/bin/env bash
# Instructions a member of a whole run on the portable core: core_run under
# callgrind against the local stand-in API. Unlike wall time, the count is
# the same on a busy machine as on a quiet one, so it compares versions.
#
#   bench/run/instructions.sh [members [other core_run ...]]
# Prints the instructions of the whole run and save, per member, and the
# functions that take most of them.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh
. scripts/builds.sh
. scripts/stand_in_api.sh
members=${1:-1000000}
others=("${@:2}")
out=$PWD/build/bench-results
mkdir -p "$out"

configure_bench_native
cmake --build "$bench_native" -j"$jobs" --target core_run stand_in_api >/dev/null
trap stop_stand_in_api EXIT
start_stand_in_api 0 "$out/api.log" "$PWD/$bench_native/tools/stand_in_api/stand_in_api"

for program in "$PWD/$bench_native/bench/run/core_run" "${others[@]}"; do
  valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
    "$program" "$stand_in_api_port" "club$members" "$out/instructions.csv" >/dev/null 2>"$out/callgrind.log"
  total=$(callgrind_annotate "$out/callgrind.out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
  echo "$program: $total instructions, $(( total / members )) a member"
  callgrind_annotate "$out/callgrind.out" | grep -E '^ *[0-9,]+ \(' | sed -n '2,7p' | cut -c1-120
done
