#!/usr/bin/env bash
# Runs one end-to-end scenario of quorix_driver.exe under Wine on an X server.
#
#   run.sh --build <dir> [--slots <n>] --driver <exe> --program <exe> [--api <stand_in_api> --port <n>]
#          [--expect <group>]... [--locale <LC_ALL>] [--name <label>] [--arg <value>]
#          [--closed-port <n>] [--dpi <n>] [--artwork <dir>] <scenario>
#   run.sh --build <dir> [--slots <n>] --gtest <exe> --name <label>
#   run.sh --build <dir> --fresh-prefix
#
# Starts Xvfb only when DISPLAY is unset, the stand-in API only with --api, and
# cleans up everything it started, also when the scenario fails. --closed-port
# makes sure nothing listens on that port, for a scenario that needs a refusal.
# --dpi runs on a display of that resolution (the registry's LogPixels, in a
# Wine prefix of its own); --artwork hands the driver the button pictures.
# --gtest runs a test program that makes the program's real windows instead.
#
# Up to --slots tests run side by side, each in a slot of its own, which it
# waits for: slot s has its own Wine prefixes, display and API port (--port
# and --closed-port plus s), and its own program, built for that port: the
# "{slot}" in --program's path is s.
set -euo pipefail
. "$(dirname "$0")/../../scripts/stand_in_api.sh"
. "$(dirname "$0")/../../scripts/wine_prefix.sh"

build='' driver='' program='' api='' port='' closed_port='' locale=ru_RU.CP1251 name='' arg='' fresh=no scenario=''
gtest='' slots=1
dpi=96 artwork=''
expects=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --driver) driver=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --api) api=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --closed-port) closed_port=$2; shift 2 ;;
    --expect) expects+=("$2"); shift 2 ;;
    --locale) locale=$2; shift 2 ;;
    --name) name=$2; shift 2 ;;
    --arg) arg=$2; shift 2 ;;
    --dpi) dpi=$2; shift 2 ;;
    --artwork) artwork=$2; shift 2 ;;
    --gtest) gtest=$2; shift 2 ;;
    --slots) slots=$2; shift 2 ;;
    --fresh-prefix) fresh=yes; shift ;;
    -*) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    *) scenario=$1; shift ;;
  esac
done
[ -n "$build" ] || { echo "run.sh: --build is required" >&2; exit 2; }
build=$(cd "$build" && pwd)

# The end-to-end tests have a prefix of their own: a scenario ends by
# stopping its Wine server, which must not take down the unit tests that run
# beside it in the build's prefix; another scale of display has one more.
# One prefix per slot and ctest run: the first boot is slow, so a slot's
# tests share it. A caller's own prefix is used as it is, never made afresh,
# by one test at a time; but another scale always takes the build's prefix for
# it, whatever the caller set, since its LogPixels stays in the prefix.
mkdir -p "$build/e2e"
if [ "$fresh" = yes ]; then
  if [ -z "${WINEPREFIX:-}" ]; then
    for old in "$build"/e2e/wineprefix*; do
      [ -d "$old" ] || continue
      WINEPREFIX=$old wineserver -k 2>/dev/null || true
      rm -rf "$old"
    done
  fi
  use_wine_prefix "$build/e2e/wineprefix" "$build/wineprefix-template"
  echo "Wine prefix ready in $WINEPREFIX"
  exit 0
fi

[ -z "${WINEPREFIX:-}" ] || [ "$dpi" != 96 ] || slots=1
slot=''
while [ -z "$slot" ]; do
  for candidate in $(seq 0 $((slots - 1))); do
    exec 8>"$build/e2e/slot-$candidate.lock"
    if flock -n 8; then
      slot=$candidate
      break
    fi
    exec 8>&-
  done
  [ -n "$slot" ] || sleep 0.2
done
prefix="$build/e2e/wineprefix"
[ "$dpi" = 96 ] || { prefix="$prefix-$dpi-dpi"; unset WINEPREFIX; }
[ "$slot" = 0 ] || prefix="$prefix-slot$slot"
use_wine_prefix "$prefix" "$build/wineprefix-template"
program=${program//\{slot\}/$slot}
[ -z "$port" ] || port=$((port + slot))
[ -z "$closed_port" ] || closed_port=$((closed_port + slot))

if [ -n "$gtest" ]; then
  [ -n "$name" ] || { echo "run.sh: --gtest needs --name" >&2; exit 2; }
elif [ -z "$scenario" ] || [ -z "$driver" ] || [ -z "$program" ]; then
  echo "run.sh: a scenario, --driver and --program are required" >&2; exit 2
else
  [ -f "$program" ] || { echo "run.sh: no program at $program" >&2; exit 2; }
fi
if [ "$dpi" != 96 ]; then
  wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w
fi
name=${name:-$scenario}

xvfb_pid='' server_pid=''
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

work="$build/e2e/work/$name"
shots="$build/screenshots"
rm -rf "$work"
mkdir -p "$work" "$shots"
ln -s /dev/full "$work/disk-full.csv"

if [ -z "${DISPLAY:-}" ]; then
  display_file="$work/xvfb-display"
  : >"$display_file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  [ -s "$display_file" ] || { echo "run.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  DISPLAY=":$(head -n1 "$display_file")"
  export DISPLAY
fi

if [ -n "$api" ]; then
  [ -n "$port" ] || { echo "run.sh: --api needs --port" >&2; exit 2; }
  # The program writes in the ANSI code page of the locale; the driver picks
  # the expectation in that one.
  for group in "${expects[@]}"; do
    for code_page in 1251 1252 932 936; do
      "$api" --expect "$group" --code-page "$code_page" >"$work/expect-$group-$code_page.csv"
    done
  done
  start_stand_in_api "$port" "$work/stand_in_api.log" "$api" --log || exit 1
  server_pid=$stand_in_api_pid
fi

if [ -n "$closed_port" ] && (exec 3<>"/dev/tcp/127.0.0.1/$closed_port") 2>/dev/null; then
  echo "run.sh: something listens on port $closed_port; this scenario needs it closed" >&2
  exit 1
fi

if [ -n "$gtest" ]; then
  command=("$gtest")
else
  windows_path() { printf 'Z:%s' "${1//\//\\}"; }
  args=(--program "$(windows_path "$program")" --work "$(windows_path "$work")"
        --shots "$(windows_path "$shots")" --name "$name")
  [ -z "$arg" ] || args+=(--arg "$arg")
  [ -z "$artwork" ] || args+=(--artwork "$(windows_path "$(cd "$artwork" && pwd)")")
  command=("$driver" "$scenario" "${args[@]}")
fi
echo "run.sh: ${gtest:-$scenario} on $DISPLAY under LC_ALL=$locale" >&2
status=0
LC_ALL=$locale timeout 240 wine "${command[@]}" || status=$?
exit "$status"
