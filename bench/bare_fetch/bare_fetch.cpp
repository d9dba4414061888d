// bare_fetch <port> <members>
// Fetches the pages of a group of <members> members from the stand-in API on
// 127.0.0.1, as the program's run asks for them, over one kept-alive
// connection with blocking recv into one buffer, and drops them: the least a
// Windows program can spend on the same bytes. Prints the wall seconds from
// the connect to the last byte, the bytes received, and (under Wine, from the
// Linux process's counters) the page faults of the fetch and the peak memory.
#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bare_fetch: %s failed (%d)\n", what, WSAGetLastError());
  std::exit(1);
}

class Receiver {
 public:
  explicit Receiver(SOCKET s) : socket_(s), buffer_(64 * 1024) {}

  // One answer: the head up to its empty line, then Content-Length bytes.
  std::size_t answer() {
    std::size_t head_end;
    while ((head_end = find_head_end()) == std::string::npos) receive();
    const std::size_t length = content_length(head_end);
    const std::size_t body_start = head_end + 4;
    while (end_ - body_start < length) receive();
    const std::size_t total = body_start + length;
    std::memmove(buffer_.data(), buffer_.data() + total, end_ - total);
    end_ -= total;
    return total;
  }

 private:
  void receive() {
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    const int got = recv(socket_, buffer_.data() + end_, static_cast<int>(buffer_.size() - end_), 0);
    if (got <= 0) fail("recv");
    end_ += static_cast<std::size_t>(got);
  }
  std::size_t find_head_end() const {
    const std::string_view text(buffer_.data(), end_);
    return text.find("\r\n\r\n");
  }
  std::size_t content_length(std::size_t head_end) const {
    const std::string_view head(buffer_.data(), head_end);
    const auto field = head.find("Content-Length: ");
    if (field == std::string_view::npos) fail("Content-Length");
    return std::strtoul(buffer_.data() + field + 16, nullptr, 10);
  }

  SOCKET socket_;
  std::vector<char> buffer_;
  std::size_t end_ = 0;
};

// Under Wine the program is a Linux process, whose own counters Z:\\proc shows.
long minor_faults() {
  std::FILE* file = std::fopen("Z:\\proc\\self\\stat", "r");
  if (!file) return -1;
  char text[1024] = {};
  const std::size_t read = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  const char* fields = std::strrchr(text, ')');
  if (read == 0 || !fields) return -1;
  // After the name: state, ppid, pgrp, session, tty, tpgid, flags, then minflt.
  long value = -1;
  std::sscanf(fields + 2, "%*s %*s %*s %*s %*s %*s %*s %ld", &value);
  return value;
}

long peak_kib() {
  std::FILE* file = std::fopen("Z:\\proc\\self\\status", "r");
  if (!file) return 0;
  char line[256];
  long value = 0;
  while (std::fgets(line, sizeof line, file))
    if (std::sscanf(line, "VmHWM: %ld", &value) == 1) break;
  std::fclose(file);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bare_fetch <port> <members>\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const long members = std::atol(argv[2]);
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) fail("WSAStartup");

  const long faults_before = minor_faults();
  LARGE_INTEGER frequency, start, done;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) fail("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) fail("connect");

  Receiver receiver(s);
  unsigned long long bytes = 0;
  // The run's pages: the first, then one more for every full thousand.
  for (long page = 0; page <= members / 1000; ++page) {
    const std::string request = "GET /method/groups.getMembers?group_id=" + std::to_string(members) +
                                "&offset=" + std::to_string(page * 1000) +
                                "&count=1000&fields=sex HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (send(s, request.data(), static_cast<int>(request.size()), 0) != static_cast<int>(request.size())) fail("send");
    bytes += receiver.answer();
  }
  QueryPerformanceCounter(&done);
  const long faults = minor_faults() - faults_before;
  closesocket(s);
  const double wall = static_cast<double>(done.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  std::printf("pages %ld bytes %llu wall_s %.3f faults %ld peak_kb %ld\n", members / 1000 + 1, bytes, wall, faults,
              peak_kib());
  return 0;
}
