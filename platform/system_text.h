#pragma once
// A system error text as the create error shows it: without the trailing
// blanks, line breaks and dots that system texts tend to end with.
#include <string>
#include <string_view>

namespace quorix {

inline std::u16string trimmed_system_text(std::u16string_view text) {
  while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.remove_suffix(1);
  return std::u16string(text);
}

}  // namespace quorix
