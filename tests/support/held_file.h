#pragma once
// A file held open the way another program holds it: while this object
// lives, nobody else may open the file.
#include <cstdint>
#include <string>

namespace quorix::test_support {

class HeldFile {
 public:
  // Opens the file, creating it when missing.
  explicit HeldFile(const std::string& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  std::intptr_t handle_;
};

}  // namespace quorix::test_support
