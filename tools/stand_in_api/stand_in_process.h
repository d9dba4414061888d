#pragma once
// The stand-in API as a child process on a free loopback port, for the
// programs that talk to it (its own tests, the benchmarks). It learns its
// port through --port-file and is stopped when the object goes.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace stand_in {

class StandInProcess {
 public:
  // Throws std::runtime_error when the program does not start listening.
  explicit StandInProcess(const std::string& program);
  ~StandInProcess();
  StandInProcess(const StandInProcess&) = delete;
  StandInProcess& operator=(const StandInProcess&) = delete;

  std::uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  void stop();

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::string folder_;
};

}  // namespace stand_in
