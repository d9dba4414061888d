// stand_in_api: the local stand-in for the members API, for the demo, the
// end-to-end tests and the benchmark.
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "tools/stand_in_api/api_answers.h"
#include "tools/stand_in_api/expected_result.h"
#include "tools/stand_in_api/group_plan.h"
#include "tools/stand_in_api/http_server.h"

namespace {

// Printed to stdout for --help and to stderr, with exit 2, for an unknown option or a missing
// port.
constexpr std::string_view usage = R"(Usage:
  stand_in_api --port N [--port-file F] [--log]
  stand_in_api --expect GROUP_ID [--code-page CP]
  stand_in_api --help

Serves GET /method/groups.getMembers?group_id=ID&offset=K&count=1000&fields=sex
on 127.0.0.1 over HTTP/1.1 with persistent connections.

  --port N        listen on port N; 0 picks a free port. Prints the line
                  "listening on 127.0.0.1:<port>" once connections are accepted.
  --port-file F   also write the port number to file F.
  --log           one line per request on stderr: milliseconds since the
                  first line, target and status.
  --expect ID     print the result file the program must write for group ID:
                  one "uid;first;last;" line per member, CR LF after each,
                  JSON escapes kept as the API wrote them, in the ANSI code
                  page CP (--code-page 1251, the default, 1252, 932 or 936),
                  "?" for each UTF-16 unit of a character it lacks, and for
                  a fullwidth quote or backslash. Exits 1 when no run of the
                  program can end with a result for ID.

Group identifiers:
  N               a synthetic group of N members (decimal digits, at most
                  2147483647): uids 100000 + index, Russian names, sex 1 or 2.
                  Places 1 to 8 of every thousand hold special members: the
                  last name O\"Нил (an escaped quote), the last name Петров\\
                  (ending in an escaped backslash), the first name Жан;Поль (a
                  semicolon), the last name Смирнова plus U+1F600 (raw
                  four-byte UTF-8), names with a fullwidth quote and
                  backslash (U+FF02, U+FF3C), one that would forge a member
                  were those ASCII, and names ending in a character whose
                  second byte is "\" in code page 932 (ソ, 表) and 936 (淺, 乗).
  anything else   the invalid-group answer: status 200, body
                  {"error":{"error_code":125,"error_msg":"Invalid group id",
                  "request_params":[...]}}.
  N-FAULT[-FAULT...]  group N with faults, combinable, e.g. 2500-fail2:
    failK         page K (offset K*1000) answers 500 Internal Server Error.
    statusS       every page answers status S (200 to 599) with a small error
                  body (none for 204 and 304); 3xx carries a Location header.
    close         every answer carries Connection: close; the server closes.
    chunked       bodies in chunked transfer coding, several chunks each.
    cookie        page 0 sets the cookie "session=<token>; path=/"; later
                  pages without that cookie answer 403 Forbidden.
    stallK        page K: the request is read and never answered.
    dropK         page K: the connection closes before the status line.
    emptyK        page K answers 200 with an empty body.
    htmlK         page K answers 200 with an HTML page instead of JSON.
    errorCatK     page K answers 200 with the API's error C, e.g. error10at5
                  ("Internal server error"), error6at2 ("Too many requests per
                  second"), error5at0 ("User authorization failed: no
                  access_token passed."), error15atK ("Access denied"),
                  error203atK ("Доступ к группе запрещён").
    cutK          page K announces its Content-Length, sends half the body
                  and closes the connection.
    closecutK     page K announces no length (the body ends with the
                  connection), sends half the body and closes the connection.
    membercutK    page K announces no length, sends the body up to the brace
                  that closes a member in its middle and closes the connection.
    namecutK      the same, up to the "}" inside the name of place 6 (after
                  its fullwidth quote).
    statusSatK    page K answers status S (200 to 599), e.g. status429at2,
                  status408at1, status503at2.
    afterT        every 429 and 503 answer carries "Retry-After: T".
    silentclose   the server closes the connection after every answer
                  without saying so in the head; a request that reaches
                  the closed connection is logged "unanswered".
    ...xN         after errorCatK, statusSatK, cutK, closecutK, membercutK or
                  namecutK: only the first N requests of page K show the fault
                  (counted over the server's life), e.g. error10at5x2, cut3x1.
    rateN         at most N answers a second over the whole server; above
                  that, error 6 "Too many requests per second", as the real
                  API limits a client to 3.
  Changes while a run reads the group, combinable with each other and with
  the faults, e.g. 3000-leave5at0 or 3000-joinlow5-leave3at2000. They come
  once the group's first members page has been answered (counted over the
  server's life, any offset), each page's count then the group's new size;
  a page is that of its offset rounded up, so one asked again from a little
  earlier shows its page's faults:
    leaveNatI     the N members listed from place I on leave.
    joinlowN      N members join with ids below every member's, listed first.
    joinhighN     N members join with ids above every member's, listed last.
    leaveNeveryK  after every K (at least 2) members pages answered, the
                  first N members leave, while members of the first page last.
    unordered     members are listed in pairs, the higher id first, from the
                  start.
  --expect of a changing group gives page 0 as it stood and then every member
  listed at the end whose id is above page 0's last; of an unordered one,
  each page as it was when asked, the pages following from page 0's count.
  It fails for a change the count cannot show (members joining behind the
  reading position while more leave ahead of it than join there).
)";

// Exits 1 when the identifier does not parse or expected_result_file has nothing for it. The code
// page is passed on unchecked.
int print_expected(std::string_view group_id, int code_page) {
  const auto plan = stand_in::parse_group_plan(group_id);
  const auto file = plan ? stand_in::expected_result_file(*plan, code_page) : std::nullopt;
  if (!file) {
    std::cerr << "stand_in_api: no run ends with a result for group \"" << group_id << "\"\n";
    return 1;
  }
  std::cout.write(file->data(), static_cast<std::streamsize>(file->size()));
  std::cout.flush();
  // Success requires the stream to be still good after the flush, so a failed write of the file
  // gives 1.
  return std::cout ? 0 : 1;
}

int serve(int port, const std::string& port_file, bool log) {
  // A write to a socket or pipe whose reader has gone then fails with an error instead of ending
  // the process.
  std::signal(SIGPIPE, SIG_IGN);
  stand_in::HttpServer server(static_cast<std::uint16_t>(port));
  if (!port_file.empty()) {
    // Written aside and renamed, so a reader never sees half a number.
    const auto partial = port_file + ".partial";
    // The temporary stream is flushed and closed at the end of this statement, before the rename.
    std::ofstream(partial) << server.port() << '\n';
    if (std::rename(partial.c_str(), port_file.c_str()) != 0) {
      std::cerr << "stand_in_api: cannot write " << port_file << '\n';
      return 1;
    }
  }
  // std::endl flushes, so a watcher sees the line at once. The listener already listens, so
  // clients that connect before serve runs wait in its backlog.
  std::cout << "listening on 127.0.0.1:" << server.port() << std::endl;
  // One ApiAnswers for every connection and for the server's whole life. serve never returns
  // normally; its exceptions reach main, which exits 1.
  stand_in::ApiAnswers api;
  server.serve(api, log);
}

}  // namespace

int main(int argc, char** argv) {
  // -1 marks that no --port was given.
  int port = -1;
  std::string port_file;
  bool log = false;
  std::optional<std::string> expect;
  int code_page = 1251;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string_view arg = argv[i];
      // An option that needs a value but comes last falls through to the usage branch.
      const bool has_value = i + 1 < argc;
      if (arg == "--help") {
        std::cout << usage;
        return 0;
      } else if (arg == "--expect" && has_value) {
        expect = argv[++i];
      } else if (arg == "--code-page" && has_value) {
        // std::stoi throws on text without leading digits; the catch below reports it and exits 1.
        code_page = std::stoi(argv[++i]);
      } else if (arg == "--port" && has_value) {
        const auto value = std::stoi(argv[++i]);
        // Ports outside 0 to 65535 throw, so the cast in serve never truncates.
        if (value < 0 || value > 65535) throw std::out_of_range("port");
        port = value;
      } else if (arg == "--port-file" && has_value) {
        port_file = argv[++i];
      } else if (arg == "--log") {
        log = true;
      } else {
        std::cerr << usage;
        return 2;
      }
    }
    // --expect takes precedence, so any port options given with it are ignored.
    if (expect) return print_expected(*expect, code_page);
    if (port < 0) {
      std::cerr << usage;
      return 2;
    }
    return serve(port, port_file, log);
  } catch (const std::exception& error) {
    std::cerr << "stand_in_api: " << error.what() << '\n';
    return 1;
  }
}
