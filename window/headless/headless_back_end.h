#pragma once
// A back end without a windowing system, for tests: it records what a
// window would show and lets a test script the save dialog's answers and
// the events met while pending events are processed.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window/form/picture.h"
#include "window/form/windowing_system.h"

namespace quorix {

class HeadlessBackEnd final : public BackEnd, private Taskbar {
 public:
  HeadlessBackEnd();
  ~HeadlessBackEnd() override;

  void create_window(::TForm1& form) override;
  // A close request first, then the other events, with every scope's.
  void process_pending_events(EventScope scope) override;
  std::chrono::steady_clock::time_point now() override;
  // Records the wait and moves the clock on at once, or sleeps in real time.
  void wait(std::chrono::milliseconds duration, RunWait reason, EventScope scope) override;
  Taskbar& taskbar() override { return *this; }
  void show_message(std::u16string_view text) override;
  void show_error_report(std::u16string_view text) override;
  bool ask_yes_no(std::u16string_view text) override;
  std::optional<std::u16string> run_save_dialog(SaveDialog& dialog) override;

  // A close request met at the next processing of pending events, of
  // whatever scope; the form decides, and a yes marks the program as ending.
  void request_close();

  // Peer notices in order, as "<control> <notice>", e.g. "Image1 repaint".
  std::vector<std::string> notices;
  // Texts (UTF-8) of the messages and error reports shown, in order.
  std::vector<std::string> messages;
  std::vector<std::string> error_reports;
  // The picture button's picture at its last repaint.
  Picture repainted_picture;
  // Answers the save dialog gives, one per opening; an empty queue cancels.
  std::deque<std::optional<std::u16string>> save_dialog_answers;
  // The file name the dialog proposed at each opening.
  std::vector<std::u16string> proposed_file_names;
  // The questions asked (UTF-8), their answers one per question (an empty
  // queue answers No), and what happens while a question is up.
  std::vector<std::string> questions;
  std::deque<bool> question_answers;
  std::function<void()> while_question_is_up;
  // Input events, handled at the next processing of all pending events.
  std::deque<std::function<void()>> pending_events;
  // The scope of each processing of pending events, waits' included.
  std::vector<EventScope> event_processings;
  // A clock that only waits move; with `real_time` (for benchmarks against a
  // real server) the system's clock, and waits sleep.
  std::chrono::steady_clock::time_point clock{};
  bool real_time = false;
  struct Wait {
    std::chrono::milliseconds duration;
    RunWait reason;
    EventScope scope;
    bool operator==(const Wait&) const = default;
  };
  std::vector<Wait> waits;
  // Called as each wait begins, before its events are handled.
  std::function<void(const Wait&)> on_wait;
  bool terminating = false;
  // The taskbar button's calls in order: "state paused", "progress 1000 of
  // 2500", "flash".
  std::vector<std::string> taskbar_calls;

 private:
  void set_progress_state(TaskbarState state) override;
  void set_progress_value(std::uint64_t done, std::uint64_t total) override;
  void flash() override;

  class Peer;
  std::vector<std::unique_ptr<Peer>> peers_;
  ::TForm1* form_ = nullptr;
  int close_requests_ = 0;
};

}  // namespace quorix
