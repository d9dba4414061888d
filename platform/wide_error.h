#pragma once
// A failure whose message may hold characters the ANSI code page lacks, such
// as a path the user chose: text() has it whole, what() its ANSI best fit.
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/ansi_code_page.h"

namespace quorix {

class WideError : public std::runtime_error {
 public:
  explicit WideError(std::u16string text) : std::runtime_error(to_ansi(text)), text_(std::move(text)) {}
  const std::u16string& text() const { return text_; }

 private:
  std::u16string text_;
};

}  // namespace quorix
