#include "window/error_report_text.h"

namespace quorix {

std::u16string error_report_text(std::u16string_view message) {
  std::u16string text(message);
  if (!text.empty() && text.back() > u'.') text += u'.';
  return text;
}

}  // namespace quorix
