#include "page_text/search_text.h"

namespace quorix {
namespace {

// Above ASCII, so it matches no delimiter and no blank.
constexpr char masked_byte = '\x80';

}  // namespace

SearchText::SearchText(std::string_view page_text, const LeadBytes* lead_bytes) : bytes_(page_text) {
  if (!lead_bytes) return;
  masked_.assign(page_text);
  const std::size_t size = masked_.size();
  for (std::size_t i = 0; i < size; ++i) {
    // A lead byte takes the byte after it, whatever that is; the last byte
    // of the text has none to take.
    if ((*lead_bytes)[static_cast<unsigned char>(masked_[i])] && i + 1 < size) masked_[++i] = masked_byte;
  }
  bytes_ = masked_;
}

}  // namespace quorix
