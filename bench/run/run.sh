#!/usr/bin/env bash
# The whole-run benchmark: one group of 1,000,000 members (1001 pages) from
# the local stand-in API.
#
# Unpinned, once each, side by side:
#   (a) the portable core natively with the headless window (core_run);
#   (b) quorix.exe under Wine, driven from the click to the run's last line;
#   (c) curl fetching the same pages piped through jq, as a user might script it;
#   (d) the core over a group that changes every ten pages (five of its first
#       members leave): the requests it costs beyond the pages, and that the
#       file holds every member who stayed once.
# Pinned, every process (program, Wine's server, the stand-in API, the X
# server, the driver) on one CPU, so that wall time is what the whole exchange
# costs; five rounds alternating, medians:
#   quorix.exe click to last line against bare_fetch.exe, a bare Winsock loop
#   that only fetches the same pages; the core against curl's bare fetch; and
#   the page faults of each fetch or run (the Linux process's minor faults)
#   with its peak memory.
# Prints wall time, CPU time and peak memory, the ratios, and checks that
# nothing is lost and that (a) and (b) write the same bytes.
#
#   bench/run/run.sh [members [other quorix.exe ...]]
# Other quorix.exe builds (pointed at the same port) join the pinned rounds,
# to compare versions in one run.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh
. scripts/builds.sh
. scripts/stand_in_api.sh
members=${1:-1000000}
others=("${@:2}")
native=$bench_native
win32=$bench_win32
port_wine=$bench_port  # built into quorix.exe
rounds=5
out=$PWD/build/bench-results
mkdir -p "$out"

configure_bench_native
cmake --build "$native" -j"$jobs" --target core_run stand_in_api >/dev/null
configure_bench_win32
cmake --build "$win32" -j"$jobs" --target quorix quorix_driver bare_fetch >/dev/null
api=$PWD/$native/tools/stand_in_api/stand_in_api
export WINEPREFIX=$PWD/$win32/e2e/wineprefix WINEDEBUG=-all
pin=(taskset -c 1)

# start_api [command prefix...]: the stand-in API on a free port.
start_api() { start_stand_in_api 0 "$out/api.log" "$@" "$api"; }
# The run's pages as one curl URL pattern, fetched over one connection.
pages_url() {
  echo "http://127.0.0.1:$stand_in_api_port/method/groups.getMembers?group_id=$members&offset=[0-$(( members / 1000 * 1000 )):1000]&count=1000&fields=sex"
}
trap stop_stand_in_api EXIT

measure() { /usr/bin/time -f "%e %U %S %M" -o "$out/time-$1" "${@:2}"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# timed_quorix <program> <name> [command prefix...]: a run from the click to
# its last line; writes "run_wall_s <s> cpu_s <s> peak_kb <KiB>" to <name>.txt.
timed_quorix() {
  wineserver -k 2>/dev/null || true
  "${@:3}" tests/e2e/run.sh --build "$win32" --driver "$PWD/$win32/tests/e2e/quorix_driver.exe" \
    --program "$1" --api "$api" --port "$port_wine" --name "$2" --arg "club$members" timed_run \
    >"$out/$2.txt" 2>"$out/$2.log" || { cat "$out/$2.log" >&2; exit 1; }
  sed -i 's/\r//' "$out/$2.txt"
}

start_api
echo "(a) core natively"
measure a "$native/bench/run/core_run" "$stand_in_api_port" "club$members" "$out/a.csv" >"$out/a.txt"
echo "(b) quorix.exe under Wine"
timed_quorix "$PWD/$win32/window/quorix.exe" b
cp "$win32/e2e/work/b/result.csv" "$out/b.csv"
echo "(c) curl | jq"
measure c bash -c "curl -s '$(pages_url)' | jq -r '.response.users[] | \"\(.uid);\(.first_name);\(.last_name);\"' >'$out/c.csv'"
stop_stand_in_api
echo "(d) core natively, a group that changes every ten pages"
changing=$members-leave5every10
start_stand_in_api 0 "$out/changing-api.log" "$api" --log
"$native/bench/run/core_run" "$stand_in_api_port" "club$changing" "$out/d.csv" >"$out/d.txt"
stop_stand_in_api
d_requests=$(grep -c 'groups.getMembers' "$out/changing-api.log")
d_pages=$(( members > 1000 ? members / 1000 + 1 : 1 ))

read -r _ a_user a_sys a_peak <"$out/time-a"
read -r _ b_wall _ b_cpu _ b_peak _ <"$out/b.txt"
read -r c_wall c_user c_sys c_peak <"$out/time-c"
a_run=$(awk '{print $4}' "$out/a.txt")
file_kb=$(( $(stat -c %s "$out/a.csv") / 1024 ))

echo "pinned rounds:"
: >"$out/pinned"
: >"$out/pinned-memory"
for _ in $(seq "$rounds"); do
  wineserver -k 2>/dev/null || true
  start_api "${pin[@]}"
  "${pin[@]}" env LC_ALL=ru_RU.CP1251 wine "$win32/bench/bare_fetch/bare_fetch.exe" "$stand_in_api_port" "$members" |
    tr -d '\r' >"$out/floor.txt"
  floor=$(awk '{print $6}' "$out/floor.txt")
  "${pin[@]}" "$native/bench/run/core_run" "$stand_in_api_port" "club$members" "$out/pinned.csv" >"$out/core.txt"
  start=$(date +%s%N)
  "${pin[@]}" curl -s "$(pages_url)" -o /dev/null
  curl_wall=$(awk -v ns=$(( $(date +%s%N) - start )) 'BEGIN { printf "%.3f", ns / 1e9 }')
  stop_stand_in_api
  line="floor $floor core $(awk '{print $4}' "$out/core.txt") curl $curl_wall"
  memory="floor $(awk '{print $8, $10}' "$out/floor.txt") core $(awk '{print $10, $8}' "$out/core.txt")"
  for program in "$PWD/$win32/window/quorix.exe" "${others[@]}"; do
    timed_quorix "$program" pinned "${pin[@]}"
    line+=" quorix $(awk '{print $2}' "$out/pinned.txt")"
    memory+=" quorix $(awk '{print $8, $6}' "$out/pinned.txt")"
  done
  echo "$line" | tee -a "$out/pinned"
  echo "$memory" >>"$out/pinned-memory"
done
wineserver -k 2>/dev/null || true

column_median() { awk -v n="$1" '{ print $n }' "${2:-$out/pinned}" | median; }
p_floor=$(column_median 2)
p_core=$(column_median 4)
p_curl=$(column_median 6)
p_quorix=$(column_median 8)

printf '\n%-28s %10s %10s %12s %10s\n' "unpinned" "wall s" "CPU s" "peak KiB" "members"
printf '%-28s %10.2f %10.2f %12d %10d\n' "(a) core, headless" "$a_run" "$(echo "$a_user + $a_sys" | bc)" "$a_peak" "$(wc -l <"$out/a.csv")"
printf '%-28s %10.2f %10.2f %12d %10d\n' "(b) quorix.exe under Wine" "$b_wall" "$b_cpu" "$b_peak" "$(wc -l <"$out/b.csv")"
printf '%-28s %10.2f %10.2f %12d %10d\n' "(c) curl | jq" "$c_wall" "$(echo "$c_user + $c_sys" | bc)" "$c_peak" "$(wc -l <"$out/c.csv")"
echo
echo "(b)/(a) wall: $(ratio "$b_wall" "$a_run")   (a)/(c) wall: $(ratio "$a_run" "$c_wall")"
echo "(a) peak memory / result file: $(ratio "$a_peak" "$file_kb")  (file $file_kb KiB)"
echo
echo "pinned to one CPU, median of $rounds rounds (wall s):"
echo "  quorix.exe $p_quorix   bare Winsock loop $p_floor   ratio $(ratio "$p_quorix" "$p_floor")"
for i in "${!others[@]}"; do
  p_other=$(column_median $(( 10 + 2 * i )))
  echo "  ${others[$i]} $p_other   ratio $(ratio "$p_other" "$p_floor")   against quorix.exe $(ratio "$p_other" "$p_quorix")"
done
echo "  core $p_core   curl's bare fetch $p_curl   ratio $(ratio "$p_core" "$p_curl")"
echo "page faults of the fetch or run, peak KiB (medians):"
echo "  bare Winsock loop $(column_median 2 "$out/pinned-memory") $(column_median 3 "$out/pinned-memory")" \
  "  core $(column_median 5 "$out/pinned-memory") $(column_median 6 "$out/pinned-memory")"
echo "  quorix.exe $(column_median 8 "$out/pinned-memory") $(column_median 9 "$out/pinned-memory")"
for i in "${!others[@]}"; do
  echo "  ${others[$i]} $(column_median $(( 11 + 3 * i )) "$out/pinned-memory")" \
    "$(column_median $(( 12 + 3 * i )) "$out/pinned-memory")"
done
echo "(d) a group that changes every ten pages: $d_requests requests for $d_pages pages," \
  "$(( d_requests - d_pages )) more ($(ratio "$(( 100 * (d_requests - d_pages) ))" "$d_pages") %)," \
  "run $(awk '{print $4}' "$out/d.txt") s against (a) $a_run s"
if ! "$api" --expect "$changing" | cmp -s - "$out/d.csv"; then
  echo "(d) FILE DIFFERS from every member who stayed, once"; exit 1
fi
if cmp -s "$out/a.csv" "$out/b.csv" && "$api" --expect "$members" | cmp -s - "$out/a.csv"; then
  echo "(a) and (b) wrote identical files, equal to what the server served"
else
  echo "FILES DIFFER"; exit 1
fi
