#pragma once
// The window operations the extraction run uses. Strings the run hands over
// as its own texts (log lines, messages) are UTF-8; data (the input, the
// page text, the member lines) is ANSI code page bytes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "window_terms/window_terms.h"

namespace quorix {

enum class RunControl { log_panel, input_line, prompt, picture_button };

class RunWindow {
 public:
  virtual ~RunWindow() = default;
  virtual std::string read_input() = 0;
  virtual void append_log_line(std::string_view utf8_line) = 0;
  virtual void clear_log() = 0;
  virtual void set_log_height(LogPanelHeight height) = 0;
  virtual void scroll_log_one_line() = 0;
  virtual void set_visible(RunControl control, bool visible) = 0;
  // The response buffer, which shows each page text and keeps its bytes as
  // set. Setting gives back the former text, whose memory the next page may
  // reuse. The run never reads it back: the user may type into it.
  virtual std::string set_response_text(std::string page_text) = 0;
  virtual void clear_result_list() = 0;
  // Lets `write` append lines, each followed by CR LF, straight to the
  // result list's own text, with room made for `most_bytes` beforehand.
  // `write` gives the number of CR LF it appended, or nothing for the list
  // to count them. A write that throws leaves none of its lines there.
  virtual void append_result_lines(std::size_t most_bytes,
                                   const std::function<std::optional<std::size_t>(std::string&)>& write) = 0;
  virtual int result_line_count() = 0;
  // A hint, never a promise: the result list will come to about `count`
  // lines like those it holds, so it may make room for them at once.
  virtual void expect_result_lines(std::int32_t count) = 0;
  virtual void process_pending_events(EventScope scope) = 0;
  // Time goes through the window so that tests need not wait; the window
  // handles the events of `scope` during a wait.
  virtual std::chrono::steady_clock::time_point now() = 0;
  virtual void wait(std::chrono::milliseconds duration, RunWait reason, EventScope scope) = 0;
  // The log panel's last line while a failed page waits to be asked again:
  // the wait and the failure (ANSI code page bytes) as the error report
  // would show it. Replaced by the next, removed by `remove_retry_line`, so
  // that the log keeps no trace of it.
  virtual void show_retry_line(std::chrono::seconds wait, std::string_view ansi_failure) = 0;
  virtual void remove_retry_line() = 0;
  // How far the run is, for what shows of it outside the window: members
  // read of the count after each page, and how a run that returns ends. A
  // failure that leaves the run is seen by whoever catches it.
  virtual void show_run_progress(std::int32_t read, std::int32_t count) = 0;
  virtual void show_run_end(RunEnd end) = 0;
  // The program's own text; a reason, when there is one, is the API's text in
  // the ANSI code page, shown after a blank line as an error report shows it.
  virtual void show_message(std::string_view utf8_text, std::string_view ansi_reason) = 0;
  // Hint "Сохранить результат", the save-mode released picture, repaint,
  // show, tag 2: in this order.
  virtual void switch_to_save_mode() = 0;
};

}  // namespace quorix
