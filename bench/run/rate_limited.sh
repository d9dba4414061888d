#!/usr/bin/env bash
# A run against an API that answers at most 3 requests a second, as the real
# one limits a client: the portable core natively and quorix.exe under Wine,
# alternating, against the floor of pages / 3 seconds that no client can beat.
# Prints each round, the medians, the ratio to the floor and the members lost.
#
#   bench/run/rate_limited.sh [members] [rounds]     (default 30000, 3)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh
. scripts/builds.sh
. scripts/stand_in_api.sh
members=${1:-30000}
rounds=${2:-3}
group="$members-rate3"
out=$PWD/build/bench-results/rate-limited
mkdir -p "$out"

configure_bench_native
cmake --build "$bench_native" -j"$jobs" --target core_run stand_in_api >/dev/null
configure_bench_win32
cmake --build "$bench_win32" -j"$jobs" --target quorix quorix_driver >/dev/null
api=$PWD/$bench_native/tools/stand_in_api/stand_in_api
"$api" --expect "$group" >"$out/expected.csv"
expected=$(wc -l <"$out/expected.csv")
pages=$(( members > 1000 ? members / 1000 + 1 : 1 ))
floor=$(echo "scale=3; $pages / 3" | bc)

# The stand-in's limit counts over the whole server, so one server serves
# both sides in turn; between runs its window of one second empties.
start_stand_in_api "$bench_port" "$out/api.log" "$api"
trap stop_stand_in_api EXIT

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
lost() { echo $(( expected - $(wc -l <"$1") )); }

: >"$out/core.walls"; : >"$out/wine.walls"
core_lost=0 wine_lost=0
for round in $(seq "$rounds"); do
  sleep 1.1
  "$bench_native/bench/run/core_run" "$bench_port" "club$group" "$out/core.csv" >"$out/core.txt"
  awk '{print $4}' "$out/core.txt" >>"$out/core.walls"
  cmp -s "$out/core.csv" "$out/expected.csv" || core_lost=$(( core_lost + $(lost "$out/core.csv") ))
  sleep 1.1
  tests/e2e/run.sh --build "$bench_win32" --driver "$PWD/$bench_win32/tests/e2e/quorix_driver.exe" \
    --program "$PWD/$bench_win32/window/quorix.exe" --name rate-limited --arg "club$group" timed_run \
    >"$out/wine.txt" 2>"$out/wine.log" || { cat "$out/wine.log"; exit 1; }
  tr -d '\r' <"$out/wine.txt" | awk '{print $2}' >>"$out/wine.walls"
  cmp -s "$bench_win32/e2e/work/rate-limited/result.csv" "$out/expected.csv" ||
    wine_lost=$(( wine_lost + $(lost "$bench_win32/e2e/work/rate-limited/result.csv") ))
  echo "round $round: core $(tail -1 "$out/core.walls") s, quorix.exe $(tail -1 "$out/wine.walls") s"
done

core=$(median <"$out/core.walls")
wine=$(median <"$out/wine.walls")
echo
echo "$members members, $pages pages at 3 answers a second: floor $floor s"
printf '%-28s %8s s  %5sx the floor  %s members lost\n' "core, headless" "$core" \
  "$(echo "scale=3; $core / $floor" | bc)" "$core_lost"
printf '%-28s %8s s  %5sx the floor  %s members lost\n' "quorix.exe under Wine" "$wine" \
  "$(echo "scale=3; $wine / $floor" | bc)" "$wine_lost"
