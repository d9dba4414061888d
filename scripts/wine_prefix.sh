# Sourced by the scripts that run Windows programs under Wine: one way to set
# up a prefix. Its first boot takes about 20 s, so it happens once per
# prefix, under a lock, however many programs start at the same time.
#
#   use_wine_prefix <default prefix>
#
# A caller's WINEPREFIX wins over the default.
use_wine_prefix() {
  export WINEPREFIX="${WINEPREFIX:-$1}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
}
