/*
 * Starts the given program as a child with --port 0 and a --port-file inside a fresh temporary
 * folder, then polls that file until it yields a port number. On failure or destruction stop sends
 * SIGTERM, reaps the child and removes the folder.
 */
#include "tools/stand_in_api/stand_in_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace stand_in {

StandInProcess::StandInProcess(const std::string& program) {
  std::string folder = (std::filesystem::temp_directory_path() / "stand_in_api.XXXXXX").string();
  if (!::mkdtemp(folder.data())) throw std::runtime_error("cannot make a folder for the port file");
  folder_ = folder;
  const std::string port_file = folder_ + "/port";
  pid_ = ::fork();
  if (pid_ == 0) {
    ::execl(program.c_str(), program.c_str(), "--port", "0", "--port-file", port_file.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid_ < 0) throw std::runtime_error("fork");
  // The file appears whole, once the server accepts connections.
  for (int tries = 0; tries < 1000; ++tries) {
    if (std::ifstream file(port_file); file >> port_) return;
    // A child that has already exited, such as one whose execl failed and left with 127, ends the
    // wait early; otherwise the wait lasts up to 1000 tries of 10 ms.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  stop();
  throw std::runtime_error(program + " did not start listening");
}

StandInProcess::~StandInProcess() { stop(); }

void StandInProcess::stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace stand_in
