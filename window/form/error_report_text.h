#pragma once
// The text of the error report for a failure's message: a "." is added when
// the message is not empty and its last character's code is above that of ".".
// (For a message in the ANSI code page the same holds of its last byte.)
#include <string>
#include <string_view>

namespace quorix {

std::u16string error_report_text(std::u16string_view message);

}  // namespace quorix
