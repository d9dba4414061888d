#pragma once
// Whether a page text is one complete JSON object: a body framed by the
// connection's end that lost its end with the connection may end right
// after any brace, so only the object's own closing brace tells it whole.
#include <string_view>

#include "platform/ansi_code_page.h"

namespace quorix {

// From the first byte, which must be `{`, the depth of braces and brackets
// outside strings first returns to zero at the last byte that is not a blank
// (space, tab, CR, LF), each `}` closing a `{` and each `]` a `[`. A string
// runs from a quote to the next quote that no odd run of backslashes
// escapes. In a double-byte code page a character is read whole, as every
// other reading of the page text reads it.
bool is_whole_object(std::string_view page_text, const LeadBytes* lead_bytes = nullptr);

}  // namespace quorix
