/*
 * Runs a loopback server on its own thread that plays one script of steps for each accepted
 * connection, in order. It records every request header block it reads. Each wait is bounded by a
 * 10 ms select or a timed wait on stop_signal_, so the destructor's stop flag ends any step soon
 * and join returns. mutex_ guards stop_, requests_ and accepted_, which tests read from their own
 * thread. Once the scripts run out the thread ends, and later connections are not served.
 */
#include "tests/support/scripted_server.h"

#include <algorithm>

#include "tests/support/native_socket.h"

namespace quorix::test_support {
namespace {

constexpr auto tick = std::chrono::milliseconds(10);

// Waits one tick for `s` to become readable.
bool readable(NativeSocket s) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // The timeout is 0 s and 10000 µs, one tick.
  timeval wait{0, static_cast<long>(std::chrono::microseconds(tick).count())};
  return ::select(static_cast<int>(s) + 1, &set, nullptr, nullptr, &wait) > 0;
}

}  // namespace

ServerStep read_request() { return {ServerStep::Kind::read_request, {}, {}}; }
ServerStep send(std::string bytes) { return {ServerStep::Kind::send, std::move(bytes), {}}; }
ServerStep pause(std::chrono::milliseconds duration) { return {ServerStep::Kind::pause, {}, duration}; }
ServerStep close_connection() { return {ServerStep::Kind::close, {}, {}}; }
ServerStep reset_connection() { return {ServerStep::Kind::reset, {}, {}}; }

ScriptedServer::ScriptedServer(std::vector<ConnectionScript> scripts, ServerOptions options)
    : scripts_(std::move(scripts)), options_(options) {
  // A backlog of 8 lets clients connect before the thread gets round to accepting them.
  listener_ = static_cast<std::uintptr_t>(loopback_listener(8, port_));
  thread_ = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer() {
  {
    std::lock_guard lock(mutex_);
    // stop_ is set under the lock so a waiter in stopped_after cannot miss it between checking and
    // sleeping.
    stop_ = true;
  }
  stop_signal_.notify_all();
  thread_.join();
  // The listener is closed only after join, so serve never touches a closed socket.
  close_socket(native(listener_));
}

std::vector<RecordedRequest> ScriptedServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int ScriptedServer::connections_accepted() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

bool ScriptedServer::stopped_after(std::chrono::microseconds duration) {
  std::unique_lock lock(mutex_);
  // A zero duration just polls the flag. The result is true once a stop was asked for.
  return stop_signal_.wait_for(lock, duration, [this] { return stop_; });
}

void ScriptedServer::record(int connection, std::string bytes) {
  std::lock_guard lock(mutex_);
  requests_.push_back({connection, std::move(bytes)});
}

void ScriptedServer::serve() {
  // index advances only when a connection is accepted, so each script goes to exactly one
  // connection, in arrival order.
  for (int index = 0; index < static_cast<int>(scripts_.size());) {
    if (stopped_after(std::chrono::microseconds(0))) return;
    // readable already waits a tick, so this retry loop does not spin.
    if (!readable(native(listener_))) continue;
    const NativeSocket client = ::accept(native(listener_), nullptr, nullptr);
    if (!valid(client)) continue;
    {
      std::lock_guard lock(mutex_);
      ++accepted_;
    }
    play(static_cast<std::uintptr_t>(client), index++);
  }
}

// Appends what the client sent within one tick; false once it has closed.
bool ScriptedServer::read_more(std::uintptr_t client, std::string& pending) {
  // A quiet tick returns true with pending unchanged, letting the caller check for a stop and try
  // again.
  if (!readable(native(client))) return true;
  char buffer[4096];
  const auto got = ::recv(native(client), buffer, sizeof buffer, 0);
  // recv gives 0 when the client closed and a negative value on error, and both end the
  // connection.
  if (got <= 0) return false;
  pending.append(buffer, static_cast<std::size_t>(got));
  return true;
}

void ScriptedServer::play(std::uintptr_t client, int index) {
  const NativeSocket s = native(client);
  std::string pending;
  bool open = true;
  auto take_request = [&]() -> bool {
    for (;;) {
      // A request is taken up to its blank line; any body is not read. Bytes after the "\r\n\r\n"
      // stay pending for the next read_request.
      const std::size_t end = pending.find("\r\n\r\n");
      if (end != std::string::npos) {
        record(index, pending.substr(0, end + 4));
        pending.erase(0, end + 4);
        return true;
      }
      if (stopped_after(std::chrono::microseconds(0)) || !read_more(client, pending)) return false;
    }
  };
  for (const ServerStep& step : scripts_[index]) {
    if (!open) break;
    switch (step.kind) {
      case ServerStep::Kind::read_request:
        open = take_request();
        break;
      case ServerStep::Kind::send:
        // Bytes go out in piece_size chunks with piece_pause after each. For 10 bytes and a piece
        // of 4, that is 4, 4 and 2. A short send counts as the connection closed.
        for (std::size_t at = 0; open && at < step.bytes.size(); at += options_.piece_size) {
          const std::size_t size = std::min(options_.piece_size, step.bytes.size() - at);
          open = ::send(s, step.bytes.data() + at, static_cast<int>(size), send_flags) == static_cast<int>(size) &&
                 !stopped_after(options_.piece_pause);
        }
        break;
      case ServerStep::Kind::pause:
        open = !stopped_after(step.duration);
        break;
      case ServerStep::Kind::reset: {
        // Lingering on with a zero timeout makes the close below reset the connection instead of
        // ending it normally.
        const linger abort_on_close{1, 0};
        ::setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort_on_close), sizeof abort_on_close);
        open = false;
        break;
      }
      case ServerStep::Kind::close:
        open = false;
        break;
    }
  }
  // After the script the server keeps reading and recording requests until the client closes or a
  // stop comes.
  while (open && take_request()) {
  }
  close_socket(s);
}

}  // namespace quorix::test_support
