/*
 * Reads the processor's SSE2 flag through CPUID once, at static initialisation.
 */
#include "text/byte_blocks.h"

#include <cpuid.h>

namespace quorix {

bool sse2_present() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE2) != 0;
}

bool use_sse2 = sse2_present();

}  // namespace quorix
