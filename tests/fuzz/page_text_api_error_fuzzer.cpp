// Any page text is a members page exactly when it begins {"response":, and
// otherwise an error whose pieces are slices of the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "page_text/page_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page_text(reinterpret_cast<const char*>(data), size);
  const auto error = quorix::api_error(page_text);
  if (error.has_value() == page_text.starts_with(R"({"response":)")) std::abort();
  if (!error) return 0;
  if (error->message.empty()) std::abort();
  if (!error->code.empty() && page_text.find(error->code) == std::string_view::npos) std::abort();
  if (!error->code.empty() && !error->message.starts_with("API Error # ")) std::abort();
  return 0;
}
