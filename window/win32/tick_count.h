#pragma once
// The system's millisecond tick, the cheapest clock to read, for throttles.
#include <windows.h>

#include <chrono>

namespace quorix {

inline std::chrono::milliseconds tick_count() { return std::chrono::milliseconds(GetTickCount64()); }

}  // namespace quorix
