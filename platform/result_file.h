#pragma once
// Writes the result file: create or truncate, read and write access, no
// sharing, normal attributes, the whole text in a single write, closed in
// every case. The path is the one the user chose, in UTF-16, whatever the
// ANSI code page holds. Throws
//   WideError         Cannot create file "<full path>". <system text>   when creation fails,
//   std::runtime_error  Stream write error                              when the write is short.
#include <string>
#include <string_view>

namespace quorix {

void write_result_file(const std::u16string& path, std::string_view bytes);

}  // namespace quorix
