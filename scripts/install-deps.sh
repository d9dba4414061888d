#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12; does nothing when
# everything is already there.
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in cmake g++ make googletest libgtest-dev libbenchmark-dev clang clang-format libclang-rt-14-dev \
         g++-mingw-w64-i686-posix mingw-w64-i686-dev wine wine32:i386 xvfb \
         curl jq python3 python3-pil fonts-dejavu-core time bc locales valgrind; do
  have "$p" || need+=("$p")
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#need[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Wine names files on the Linux side in the locale's charset: saving under a
# name outside the ANSI code page on a Russian system needs ru_RU.UTF-8. The
# Japanese and Chinese ones give Wine the double-byte code pages 932 and 936.
for locale in ru_RU ja_JP zh_CN; do
  if ! locale -a | grep -ix "$locale.utf8" >/dev/null; then
    $sudo localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
  fi
done
