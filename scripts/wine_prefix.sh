# Sourced by the scripts that run Windows programs under Wine: one way to set
# up a prefix. A boot takes about 20 s, a copy of a booted prefix a second; so
# each build folder boots one template prefix that no program uses, and every
# prefix of that folder starts as a copy of it. Either happens once per
# prefix, under a lock, however many programs start at the same time.
#
#   use_wine_prefix <default prefix> [<template prefix>]
#
# A caller's WINEPREFIX wins over the default.
use_wine_prefix() {
  export WINEPREFIX="${WINEPREFIX:-$1}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  make_wine_prefix "$WINEPREFIX" "${2:-}"
}

make_wine_prefix() {
  local prefix=$1 template=$2
  mkdir -p "$prefix"
  (
    flock 9
    [ ! -f "$prefix/system.reg" ] || exit 0
    if [ -n "$template" ]; then
      make_wine_prefix "$template" ''
      cp -a "$template/." "$prefix/"
    else
      WINEPREFIX=$prefix wineboot -i >/dev/null 2>&1
      WINEPREFIX=$prefix wineserver -w
    fi
  ) 9>"$prefix.lock"
}
