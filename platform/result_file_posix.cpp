#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/ansi_code_page.h"
#include "platform/result_file.h"
#include "platform/system_text.h"
#include "platform/wide_error.h"

namespace quorix {
namespace {

std::u16string full_path(const std::filesystem::path& path) {
  std::error_code error;
  const auto full = std::filesystem::absolute(path, error);
  return (error ? path : full).u16string();
}

[[noreturn]] void fail_create(const std::filesystem::path& path, int error) {
  throw WideError(u"Cannot create file \"" + full_path(path) + u"\". " +
                  trimmed_system_text(from_ansi(std::strerror(error))));
}

}  // namespace

void write_result_file(const std::u16string& path, std::string_view bytes) {
  const std::filesystem::path file(path);  // UTF-8, as the system spells names here
  // Truncate only once the exclusive lock is held, so a file someone else
  // holds stays untouched, as a share-mode-0 open behaves on Windows.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) fail_create(file, errno);
  struct stat info {};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &info) != 0 ||
      (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0)) {
    const int error = errno;
    ::close(fd);
    fail_create(file, error);
  }
  const ssize_t written = bytes.empty() ? 0 : ::write(fd, bytes.data(), bytes.size());
  ::close(fd);
  if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
    throw std::runtime_error("Stream write error");
  }
}

}  // namespace quorix
