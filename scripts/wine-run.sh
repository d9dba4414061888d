#!/usr/bin/env bash
# Runs a Windows program under Wine with the prefix of the build folder it
# is started in, so the slow first boot happens once per build, not once per
# test.
set -euo pipefail
. "$(dirname "$0")/wine_prefix.sh"
root=$(pwd)
while [ "$root" != / ] && [ ! -f "$root/CMakeCache.txt" ]; do root=$(dirname "$root"); done
[ -f "$root/CMakeCache.txt" ] || root=$PWD
use_wine_prefix "$root/wineprefix" "$root/wineprefix-template"
# Wine reads the code page from the locale name; the shell need not know it.
exec env LC_ALL="${QUORIX_WINE_LOCALE:-ru_RU.CP1251}" wine "$@"
