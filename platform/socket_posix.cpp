// POSIX sockets, with the system's errors reported as Windows Sockets numbers
// so that every build shows the same messages.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sliced_wait.h"
#include "platform/socket.h"

namespace quorix {
namespace {

int windows_number(int error) {
  switch (error) {
    case ECONNREFUSED:
      return socket_error::connection_refused;
    case ECONNRESET:
    case EPIPE:
      return socket_error::connection_reset;
    case ETIMEDOUT:
      return socket_error::timed_out;
    case ENETUNREACH:
      return socket_error::network_unreachable;
    case EHOSTUNREACH:
      return socket_error::host_unreachable;
    case ENETDOWN:
      return socket_error::network_down;
    case EHOSTDOWN:
      return socket_error::host_down;
    case ECONNABORTED:
      return socket_error::connection_aborted;
    case ENETRESET:
      return socket_error::network_reset;
    case ENOBUFS:
    case ENOMEM:
      return socket_error::no_buffer_space;
    case EACCES:
      return 10013;
    case EMFILE:
    case ENFILE:
      return 10024;
    case EADDRINUSE:
      return 10048;
    case EADDRNOTAVAIL:
      return 10049;
    case ENOTCONN:
      return 10057;
    default:
      return socket_error::system_call_failure;
  }
}

[[noreturn]] void fail_with_errno() { throw SocketError(windows_number(errno)); }

// Waits for `events` on `fd`, in slices; false when `limit` passed.
bool wait_for(int fd, short events, std::chrono::milliseconds limit, const WhileWaiting& while_waiting) {
  return wait_in_slices(limit, while_waiting, [&](std::chrono::milliseconds slice) {
    pollfd entry{fd, events, 0};
    for (;;) {
      const int ready = ::poll(&entry, 1, static_cast<int>(slice.count()));
      if (ready >= 0) return ready > 0;
      if (errno != EINTR) fail_with_errno();
    }
  });
}

bool would_block() { return errno == EAGAIN || errno == EWOULDBLOCK; }

// Non-blocking for good: a call that finds its bytes (or its room) costs one
// system call, and only one that finds none waits, in slices.
class PosixConnection : public Connection {
 public:
  explicit PosixConnection(int fd) : fd_(fd) {}
  ~PosixConnection() override { ::close(fd_); }
  PosixConnection(const PosixConnection&) = delete;
  PosixConnection& operator=(const PosixConnection&) = delete;

  void send_all(const char* data, std::size_t size, std::chrono::milliseconds limit,
                const WhileWaiting& while_waiting) override {
    while (size > 0) {
      const ssize_t sent = ::send(fd_, data, size, MSG_NOSIGNAL);
      if (sent < 0) {
        if (errno == EINTR) continue;
        if (!would_block()) fail_with_errno();
        if (!wait_for(fd_, POLLOUT, limit, while_waiting)) throw SocketError(socket_error::timed_out);
        continue;
      }
      data += sent;
      size -= static_cast<std::size_t>(sent);
    }
  }

  std::ptrdiff_t receive(char* buffer, std::size_t size, std::chrono::milliseconds limit,
                         const WhileWaiting& while_waiting) override {
    bool waited = false;
    for (;;) {
      const ssize_t got = ::recv(fd_, buffer, size, 0);
      if (got >= 0) return got;
      if (errno == EINTR) continue;
      if (!would_block()) fail_with_errno();
      if (waited || !wait_for(fd_, POLLIN, limit, while_waiting)) return -1;
      waited = true;
    }
  }

  // As the Winsock file's, but for the error's source.
  bool closed_by_peer() override {
    char byte;
    return ::recv(fd_, &byte, 1, MSG_PEEK) != -1 || !would_block();
  }

 private:
  int fd_;
};

}  // namespace

// As the Winsock file's, but for the failures each system can name.
Ipv4Address resolve_ipv4(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (status == EAI_SYSTEM) fail_with_errno();
  if (status == EAI_MEMORY) throw SocketError(socket_error::no_buffer_space);
  // Every other lookup failure (unknown name, no answer, no server) is what
  // Windows reports as "Host not found.".
  if (status != 0 || found == nullptr) throw SocketError(socket_error::host_not_found);
  const Ipv4Address address{reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr};
  ::freeaddrinfo(found);
  return address;
}

std::unique_ptr<Connection> connect_tcp(Ipv4Address to, std::uint16_t port, std::chrono::milliseconds limit,
                                        const WhileWaiting& while_waiting) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = to.network_order;

  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) fail_with_errno();
  auto connection = std::make_unique<PosixConnection>(fd);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS) fail_with_errno();
    if (!wait_for(fd, POLLOUT, limit, while_waiting)) throw SocketError(socket_error::timed_out);
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) throw SocketError(windows_number(error));
  }
  return connection;
}

}  // namespace quorix
