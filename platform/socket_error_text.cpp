/*
 * Builds the message every SocketError carries: the Windows Sockets number, a CR LF, then an
 * English text chosen by that number.
 */
#include "platform/socket.h"

namespace quorix {
namespace {

const char* error_text(int code) {
  switch (code) {
    case socket_error::host_not_found:
      return "Host not found.";
    case socket_error::network_down:
      return "Network is down.";
    case socket_error::network_unreachable:
      return "Network is unreachable.";
    case socket_error::network_reset:
      return "Net dropped connection or reset.";
    case socket_error::connection_aborted:
      return "Software caused connection abort.";
    case socket_error::connection_reset:
      return "Connection reset by peer.";
    case socket_error::timed_out:
      return "Connection timed out.";
    case socket_error::connection_refused:
      return "Connection refused.";
    case socket_error::host_down:
      return "Host is down.";
    case socket_error::host_unreachable:
      return "No route to host.";
    // Numbers without a text here, such as 10055 or 10107, leave the message ending right after
    // the line break.
    default:
      return "";
  }
}

}  // namespace

std::string socket_error_message(int code) {
  // Windows Sockets numbers and English texts on every system, on purpose.
  std::string message = "Socket Error # ";
  message += std::to_string(code);
  message += "\r\n";
  // For example, 10061 gives "Socket Error # 10061\r\nConnection refused.".
  message += error_text(code);
  return message;
}

// The number is kept beside the message so callers can branch on it without parsing the text.
SocketError::SocketError(int code) : std::runtime_error(socket_error_message(code)), code_(code) {}

}  // namespace quorix
