#pragma once
// An IPv4 TCP connection with bounded waits, each waited in slices so that
// the caller's work goes on meanwhile. Failures throw SocketError carrying
// the Windows Sockets number and the message "Socket Error # <n>\r\n<text>",
// the same on every system.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace quorix {

// Windows Sockets numbers that every system's failures are reported as.
namespace socket_error {
inline constexpr int network_down = 10050;
inline constexpr int network_unreachable = 10051;
inline constexpr int network_reset = 10052;
inline constexpr int connection_aborted = 10053;
inline constexpr int connection_reset = 10054;
inline constexpr int no_buffer_space = 10055;
inline constexpr int timed_out = 10060;
inline constexpr int connection_refused = 10061;
inline constexpr int host_down = 10064;
inline constexpr int host_unreachable = 10065;
inline constexpr int system_call_failure = 10107;
inline constexpr int host_not_found = 11001;
}  // namespace socket_error

class SocketError : public std::runtime_error {
 public:
  explicit SocketError(int code);
  int code() const { return code_; }

 private:
  int code_;
};

// "Socket Error # <code>\r\n<text>"; the text is empty for unknown numbers.
std::string socket_error_message(int code);

// Called between the slices of a wait for the network, at least every
// `wait_slice`. The time it takes counts against no limit, and what it
// throws abandons the wait.
using WhileWaiting = std::function<void()>;
inline constexpr std::chrono::milliseconds wait_slice{50};

class Connection {
 public:
  virtual ~Connection() = default;
  // Waits at most `limit` for room to send (10060 "Connection timed out."
  // when it passes).
  virtual void send_all(const char* data, std::size_t size, std::chrono::milliseconds limit,
                        const WhileWaiting& while_waiting) = 0;
  // Waits at most `limit` for data; returns the bytes read (0: the peer
  // closed), or -1 when the limit passed without a byte. Bytes that are
  // there already cost no wait.
  virtual std::ptrdiff_t receive(char* buffer, std::size_t size, std::chrono::milliseconds limit,
                                 const WhileWaiting& while_waiting) = 0;
  // True when the connection is no good for another request: the peer has
  // closed or reset it, or has sent bytes nobody asked for. Does not wait.
  virtual bool closed_by_peer() = 0;
};

struct Ipv4Address {
  std::uint32_t network_order = 0;
};

// The host's first IPv4 address (11001 "Host not found." when it has none).
// The lookup itself may wait as long as the system's resolver takes.
Ipv4Address resolve_ipv4(const std::string& host);

// Connects within `limit` (10060 "Connection timed out." when it passes).
std::unique_ptr<Connection> connect_tcp(Ipv4Address address, std::uint16_t port, std::chrono::milliseconds limit,
                                        const WhileWaiting& while_waiting);

}  // namespace quorix
