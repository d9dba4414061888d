#include "window/form/error_report_text.h"

namespace quorix {

std::u16string error_report_text(std::u16string_view message) {
  // On purpose no full stop after ".", "!", ")", ",", "-", a blank or a line break.
  const bool full_stop = !message.empty() && message.back() > u'.';
  std::u16string text;
  text.reserve(message.size() + 1);
  text.append(message);
  if (full_stop) text.push_back(u'.');
  return text;
}

}  // namespace quorix
