#include "tests/support/held_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace quorix::test_support {

#ifdef _WIN32
HeldFile::HeldFile(const std::string& path)
    : handle_(reinterpret_cast<std::intptr_t>(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))) {}

HeldFile::~HeldFile() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }
#else
// POSIX has no share modes; the writer takes an exclusive lock, so a lock
// held here stands for the other program's handle.
HeldFile::HeldFile(const std::string& path) : handle_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
  ::flock(static_cast<int>(handle_), LOCK_EX);
}

HeldFile::~HeldFile() { ::close(static_cast<int>(handle_)); }
#endif

}  // namespace quorix::test_support
