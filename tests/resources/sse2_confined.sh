#!/usr/bin/env bash
# sse2_confined.sh <objdump> <program>
# The 32-bit program must start and run on a processor without SSE2: SSE
# registers may appear only in the functions built for SSE2 (named
# ..._with_sse2) and in the SSE2 block's own steps, which run only when the
# processor has it. Tables the linker puts among the code (labels such as
# <.gcc_except_table>) are data, whatever they disassemble to.
set -euo pipefail
outside=$("$1" -d -j .text --no-show-raw-insn "$2" | awk '/>:$/ { name = $2 } /%xmm/ { print name }' | sort -u |
  grep -v -e 'with_sse2' -e 'Sse2Block' -e '^<\.' || true)
if [ -n "$outside" ]; then
  echo "SSE registers outside the SSE2 paths, in:"
  echo "$outside"
  exit 1
fi
echo "SSE registers only in the SSE2 paths"
