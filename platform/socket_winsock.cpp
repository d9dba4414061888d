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

ULONG piece_of(std::size_t size) { return static_cast<ULONG>(std::min<std::size_t>(size, 1 << 30)); }

// Sends and receives are overlapped operations waited for in slices: a call
// that finds its bytes at once costs one system call, as a blocking one
// does, and a wait is never cut by a timeout of the socket's own, which
// would leave the connection in an undefined state on Windows.
class WinsockConnection : public Connection {
 public:
  explicit WinsockConnection(SOCKET s) : socket_(s), done_(::WSACreateEvent()) {
    if (done_ != WSA_INVALID_EVENT) return;
    const int error = ::WSAGetLastError();
    ::closesocket(socket_);
    throw SocketError(error);
  }
  ~WinsockConnection() override {
    ::closesocket(socket_);
    ::WSACloseEvent(done_);
  }
  WinsockConnection(const WinsockConnection&) = delete;
  WinsockConnection& operator=(const WinsockConnection&) = delete;

  void send_all(const char* data, std::size_t size, std::chrono::milliseconds limit,
                const WhileWaiting& while_waiting) override {
    while (size > 0) {
      WSABUF piece{piece_of(size), const_cast<char*>(data)};
      const auto sent =
          overlapped([&](WSAOVERLAPPED* operation,
                         DWORD* moved) { return ::WSASend(socket_, &piece, 1, moved, 0, operation, nullptr); },
                     limit, while_waiting);
      if (sent < 0) throw SocketError(socket_error::timed_out);
      data += sent;
      size -= static_cast<std::size_t>(sent);
    }
  }

  std::ptrdiff_t receive(char* buffer, std::size_t size, std::chrono::milliseconds limit,
                         const WhileWaiting& while_waiting) override {
    WSABUF room{piece_of(size), buffer};
    DWORD flags = 0;
    return overlapped([&](WSAOVERLAPPED* operation,
                          DWORD* moved) { return ::WSARecv(socket_, &room, 1, moved, &flags, operation, nullptr); },
                      limit, while_waiting);
  }

  // As the POSIX file's, but for the error's source.
  bool closed_by_peer() override {
    if (!wait_ready(socket_, Readiness::readable, std::chrono::milliseconds(0), {})) return false;
    char byte;
    return ::recv(socket_, &byte, 1, MSG_PEEK) != SOCKET_ERROR || !would_block();
  }

 private:
  // Runs `start(operation, moved)` (a WSASend or WSARecv) and waits for it:
  // the bytes moved, or -1 when `limit` passed first. Until it completes the
  // operation owns `operation` and the buffer, so whatever ends the wait
  // early cancels it and waits for its end first.
  template <class Start>
  std::ptrdiff_t overlapped(Start start, std::chrono::milliseconds limit, const WhileWaiting& while_waiting) {
    WSAOVERLAPPED operation{};
    operation.hEvent = done_;
    DWORD moved = 0;
    if (start(&operation, &moved) == 0) return static_cast<std::ptrdiff_t>(moved);
    if (::WSAGetLastError() != WSA_IO_PENDING) fail_with_last_error();
    struct CancelUnlessDone {
      SOCKET s;
      WSAOVERLAPPED& operation;
      ~CancelUnlessDone() {
        if (HasOverlappedIoCompleted(&operation)) return;
        ::CancelIoEx(reinterpret_cast<HANDLE>(s), &operation);
        DWORD ignored = 0, flags = 0;
        ::WSAGetOverlappedResult(s, &operation, &ignored, TRUE, &flags);
      }
    } cancel{socket_, operation};
    const bool done = wait_in_slices(limit, while_waiting, [&](std::chrono::milliseconds slice) {
      // An event left signalled by an operation that completed at once
      // wakes the wait early; the operation's own state decides.
      if (::WaitForSingleObject(done_, static_cast<DWORD>(slice.count())) == WAIT_OBJECT_0 &&
          !HasOverlappedIoCompleted(&operation))
        ::WSAResetEvent(done_);
      return HasOverlappedIoCompleted(&operation);
    });
    if (!done) return -1;
    DWORD flags = 0;
    if (!::WSAGetOverlappedResult(socket_, &operation, &moved, FALSE, &flags)) fail_with_last_error();
    return static_cast<std::ptrdiff_t>(moved);
  }

  SOCKET socket_;
  WSAEVENT done_;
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
  // Blocking again: the overlapped sends and receives wait on their own.
  non_blocking = 0;
  if (::ioctlsocket(s, FIONBIO, &non_blocking) == SOCKET_ERROR) fail_with_last_error();
  return connection;
}

}  // namespace quorix
