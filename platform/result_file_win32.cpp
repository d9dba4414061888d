/*
 * Writes the result file through the Windows wide-character API: CreateFileW opens it with read
 * and write access, no sharing and always-create, then one WriteFile writes the whole text. The
 * handle is closed before any write failure is thrown. When creation fails, the message pairs the
 * full path with the system's own text for the error.
 */
#include <windows.h>

#include <stdexcept>

#include "platform/result_file.h"
#include "platform/system_text.h"
#include "platform/wide_error.h"
#include "platform/wide_text_win32.h"

namespace quorix {
namespace {

// Asks for the needed size first (counting the final zero), then fills the buffer; any failure, or
// a length not below that size, gives back the path as passed.
std::u16string full_path(const std::u16string& path) {
  const DWORD size = GetFullPathNameW(wide(path), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::u16string buffer(size, u'\0');
  const DWORD length = GetFullPathNameW(wide(path), size, wide(buffer), nullptr);
  if (length == 0 || length >= size) return path;
  buffer.resize(length);
  return buffer;
}

std::u16string system_text(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // FormatMessageW allocates the text itself; a length of 0 gives an empty text, and LocalFree
  // releases the buffer in both cases.
  std::u16string result = length != 0 ? trimmed_system_text(std::u16string_view(utf16(text), length)) : u"";
  LocalFree(text);
  return result;
}

}  // namespace

void write_result_file(const std::u16string& path, std::string_view bytes) {
  const HANDLE file =
      CreateFileW(wide(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Read at once: full_path and system_text make system calls of their own that may change the
    // last error.
    const DWORD error = GetLastError();
    throw WideError(u"Cannot create file \"" + full_path(path) + u"\". " + system_text(error));
  }
  DWORD written = 0;
  // An empty text skips WriteFile, so written stays 0 and matches a size of 0.
  const BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Closed before the check, so the handle is released even when the write fails.
  CloseHandle(file);
  if (!ok || written != bytes.size()) throw std::runtime_error("Stream write error");
}

}  // namespace quorix
