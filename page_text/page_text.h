#pragma once
// Reading one members API answer: its page text, the invalid-group marker,
// the member count and the member lines. Every field is a raw slice of the
// page text: JSON escapes stay as they are, on purpose, as files hold them.
//
// Every reading takes the code page's lead bytes, null for one byte a
// character: in a double-byte code page it steps over each two-byte
// character as one, so its second byte is never taken for a delimiter.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "page_text/ascending_ids.h"
#include "page_text/search_text.h"
#include "platform/ansi_code_page.h"

namespace quorix {

// The answer's UTF-8 converted into the ANSI code page; never holds a zero
// byte, and no character becomes `"` or `\` by a best fit unless it is one.
// `room`, a former page text, lends its memory: nothing of its text remains.
std::string convert_answer(std::string_view answer, std::string room = {});

// True when `"error_msg":"Invalid group id"` occurs anywhere.
bool has_invalid_group_marker(std::string_view page_text, const LeadBytes* lead_bytes = nullptr);

// The text between the first `{"response":{"count":` and the nearest `,"`
// after it, read by str_to_int; nothing when either is missing. May throw.
std::optional<std::int32_t> member_count(std::string_view page_text, const LeadBytes* lead_bytes = nullptr);

// The same count, and nothing either where member_count throws: a later
// page's count only tells whether the group changed, never ends the run.
std::optional<std::int32_t> readable_member_count(std::string_view page_text, const LeadBytes* lead_bytes = nullptr);

// What an answer that is not a members page says instead. `code` is the
// API's error code as the envelope writes it, empty when it names none.
struct ApiError {
  std::string code;
  std::string message;
};

// Nothing for a members page, a page text that begins `{"response":`.
// Anything else is an error answer: the API's `{"error":` envelope gives
// "API Error # <code>" CR LF <error text>, each piece as far as it is there;
// any other text gives "Unexpected API answer".
std::optional<ApiError> api_error(std::string_view page_text, const LeadBytes* lead_bytes = nullptr);

struct MemberFields {
  std::string_view uid, first_name, last_name;
};

// The member matches in the order of their place in the page text: `uid":`,
// the uid up to the nearest `,"first_name":"`, the first name up to the
// nearest `","last_name":"`, the last name up to the nearest quote that no
// backslash escapes. Each next match starts right after the previous one.
class MemberScanner {
 public:
  explicit MemberScanner(std::string_view page_text, const LeadBytes* lead_bytes = nullptr);
  bool next(MemberFields& out);

 private:
  std::string_view text_;
  SearchText search_;
  std::size_t position_ = 0;
};

// Appends uid;first name;last name; with no line end.
void append_member_line(std::string& out, const MemberFields& fields);

// Appends the member line of each match in the page text, each followed by
// CR LF. Gives the number of CR LF appended where it knows it without
// counting: the lines, when no field holds a CR. Each field lies between
// `;` or a line's start and `;`, neither of which is part of a CR LF, so
// only a CR within a field adds one. Nothing when a field may hold a CR.
std::optional<std::size_t> append_member_lines(std::string& out, std::string_view page_text,
                                               const LeadBytes* lead_bytes = nullptr);

// The same, only the lines of the members `ids` takes.
std::optional<std::size_t> append_member_lines(std::string& out, std::string_view page_text,
                                               const LeadBytes* lead_bytes, AscendingIds& ids);

}  // namespace quorix
