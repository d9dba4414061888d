// Windows Sockets: the numbers it reports are the ones the messages show.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>

#include "platform/sliced_wait.h"
#include "platform/socket.h"

namespace quorix {
namespace {

[[noreturn]] void fail_with_last_error() { throw SocketError(::WSAGetLastError()); }

void start_winsock() {
  static const int status = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (status != 0) throw SocketError(status);
}

enum class Readiness { readable, writable };

// Waits for `s` to become ready, in slices; false when `limit` passed. A
// connection refused shows as ready, for the caller to read its error.
bool wait_ready(SOCKET s, Readiness readiness, std::chrono::milliseconds limit, const WhileWaiting& while_waiting) {
  return wait_in_slices(limit, while_waiting, [&](std::chrono::milliseconds slice) {
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    timeval wait{0, static_cast<long>(slice.count() * 1000)};
    const int count = readiness == Readiness::readable ? ::select(0, &ready, nullptr, &failed, &wait)
                                                       : ::select(0, nullptr, &ready, &failed, &wait);
    if (count == SOCKET_ERROR) fail_with_last_error();
    return count > 0;
  });
}

bool would_block() { return ::WSAGetLastError() == WSAEWOULDBLOCK; }

int piece_of(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, 1 << 30)); }

// Non-blocking for good: a call that finds its bytes (or its room) costs one
// system call, and only one that finds none waits, in slices. A receive
// timeout of the socket's own would leave the connection in an undefined
// state on Windows, so waits never time out a call.
class WinsockConnection : public Connection {
 public:
  explicit WinsockConnection(SOCKET s) : socket_(s) {}
  ~WinsockConnection() override { ::closesocket(socket_); }
  WinsockConnection(const WinsockConnection&) = delete;
  WinsockConnection& operator=(const WinsockConnection&) = delete;

  void send_all(const char* data, std::size_t size, std::chrono::milliseconds limit,
                const WhileWaiting& while_waiting) override {
    while (size > 0) {
      const int sent = ::send(socket_, data, piece_of(size), 0);
      if (sent == SOCKET_ERROR) {
        if (!would_block()) fail_with_last_error();
        if (!wait_ready(socket_, Readiness::writable, limit, while_waiting)) throw SocketError(socket_error::timed_out);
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
      const int got = ::recv(socket_, buffer, piece_of(size), 0);
      if (got != SOCKET_ERROR) return got;
      if (!would_block()) fail_with_last_error();
      if (waited || !wait_ready(socket_, Readiness::readable, limit, while_waiting)) return -1;
      waited = true;
    }
  }

  // As the POSIX file's, but for the error's source.
  bool closed_by_peer() override {
    char byte;
    return ::recv(socket_, &byte, 1, MSG_PEEK) != SOCKET_ERROR || !would_block();
  }

 private:
  SOCKET socket_;
};

}  // namespace

// As the POSIX file's, but for the failures each system can name.
Ipv4Address resolve_ipv4(const std::string& host) {
  start_winsock();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (status == WSA_NOT_ENOUGH_MEMORY) throw SocketError(socket_error::no_buffer_space);
  // Whatever the reason (unknown name, no answer, no server), a name that
  // does not resolve is "Host not found.", as on every other system.
  if (status != 0 || found == nullptr) throw SocketError(socket_error::host_not_found);
  const Ipv4Address address{reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr};
  ::freeaddrinfo(found);
  return address;
}

std::unique_ptr<Connection> connect_tcp(Ipv4Address to, std::uint16_t port, std::chrono::milliseconds limit,
                                        const WhileWaiting& while_waiting) {
  start_winsock();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = ::htons(port);
  address.sin_addr.s_addr = to.network_order;

  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) fail_with_last_error();
  auto connection = std::make_unique<WinsockConnection>(s);
  u_long non_blocking = 1;
  if (::ioctlsocket(s, FIONBIO, &non_blocking) == SOCKET_ERROR) fail_with_last_error();
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
    if (!would_block()) fail_with_last_error();
    if (!wait_ready(s, Readiness::writable, limit, while_waiting)) throw SocketError(socket_error::timed_out);
    int error = 0;
    int length = sizeof error;
    ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
    if (error != 0) throw SocketError(error);
    // Some systems leave the error out of a failed attempt.
    sockaddr_in peer{};
    int peer_length = sizeof peer;
    if (::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &peer_length) == SOCKET_ERROR)
      throw SocketError(socket_error::connection_refused);
  }
  return connection;
}

}  // namespace quorix
