#pragma once
// The page text as its searches see it. In a double-byte code page the
// second byte of a character may be "\", "}" or an ASCII letter; here it is
// masked, so that no search takes it for a delimiter. Positions stay those
// of the page text, whose own bytes every field is cut from.
#include <string>
#include <string_view>

#include "platform/ansi_code_page.h"

namespace quorix {

class SearchText {
 public:
  // `lead_bytes` null: one byte a character, and the page text is searched
  // as it is, without a copy.
  SearchText(std::string_view page_text, const LeadBytes* lead_bytes);
  SearchText(const SearchText&) = delete;
  SearchText& operator=(const SearchText&) = delete;

  std::string_view bytes() const { return bytes_; }

 private:
  std::string masked_;
  std::string_view bytes_;
};

}  // namespace quorix
