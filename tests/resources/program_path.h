#pragma once
// The built program the tests read, named on their command line.
#include <string>

namespace quorix::test_support {

inline std::wstring program = L"quorix.exe";

}  // namespace quorix::test_support
