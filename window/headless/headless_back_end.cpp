/*
 * Records, for tests, what a window would show, in public members a test reads. create_window
 * gives each of five form controls a Peer that appends "<control> <notice>" to notices.
 * process_pending_events first puts each queued close request to the form, then runs the scripted
 * input events, but only for EventScope::all. wait records itself, calls on_wait, handles events
 * and then either moves the fake clock or sleeps. The message forms, the question and the save
 * dialog only record their calls and take answers from the scripted queues.
 */
#include "window/headless/headless_back_end.h"

#include <thread>
#include <utility>

#include "text/utf16.h"
#include "window/form/form1.h"

namespace quorix {

// image_ is null for every control but Image1, so only Image1's repaints update repainted_picture.
class HeadlessBackEnd::Peer final : public ControlPeer {
 public:
  Peer(HeadlessBackEnd& owner, std::string name, const Image* image)
      : owner_(owner), name_(std::move(name)), image_(image) {}

  void visible_changed() override { note("visible"); }
  void bounds_changed() override { note("bounds"); }
  void text_changed() override { note("text"); }
  void text_appended(std::u16string_view) override { note("append"); }
  void scroll_one_line() override { note("scroll"); }
  void picture_changed() override { note("picture"); }
  void hint_changed() override { note("hint"); }
  void repaint() override {
    note("repaint");
    if (image_) owner_.repainted_picture = image_->picture();
  }

 private:
  void note(const char* what) { owner_.notices.push_back(name_ + " " + what); }

  HeadlessBackEnd& owner_;
  std::string name_;
  const Image* image_;
};

HeadlessBackEnd::HeadlessBackEnd() = default;
HeadlessBackEnd::~HeadlessBackEnd() = default;

void HeadlessBackEnd::create_window(::TForm1& form) {
  form_ = &form;
  // peers_ owns each peer and the control keeps only the raw pointer, so the peers must outlive
  // the form's use of them.
  const auto attach = [this](Control& control, std::string name, const Image* image = nullptr) {
    peers_.push_back(std::make_unique<Peer>(*this, std::move(name), image));
    control.set_peer(peers_.back().get());
  };
  attach(form.Label1, "Label1");
  attach(form.Image1, "Image1", &form.Image1);
  attach(form.Edit1, "Edit1");
  attach(form.Memo1, "Memo1");
  attach(form.Memo3, "Memo3");
  // Seeded so that a test reading it before any repaint sees the picture the form began with.
  repainted_picture = form.Image1.picture();
}

void HeadlessBackEnd::process_pending_events(EventScope scope) {
  event_processings.push_back(scope);
  // Each pending request asks the form once; any yes sets terminating, and the count always ends
  // at zero.
  for (; close_requests_ > 0; --close_requests_)
    if (form_->close_requested()) terminating = true;
  if (scope != EventScope::all) return;
  // The queue is emptied before the loop, so an event that queues another leaves it for the next
  // processing of all events.
  auto events = std::exchange(pending_events, {});
  for (auto& event : events) event();
}

std::chrono::steady_clock::time_point HeadlessBackEnd::now() {
  return real_time ? std::chrono::steady_clock::now() : clock;
}

void HeadlessBackEnd::wait(std::chrono::milliseconds duration, RunWait reason, EventScope scope) {
  waits.push_back({duration, reason, scope});
  if (on_wait) on_wait(waits.back());
  process_pending_events(scope);
  // A close accepted while this wait handled its events ends the wait at once: the clock stays and
  // nothing sleeps.
  if (terminating) return;
  if (real_time)
    std::this_thread::sleep_for(duration);
  else
    clock += duration;
}

void HeadlessBackEnd::set_progress_state(TaskbarState state) {
  // Indexed by the enum's value, which follows the declaration order none, normal, paused, error.
  constexpr const char* names[] = {"none", "normal", "paused", "error"};
  taskbar_calls.push_back(std::string("state ") + names[static_cast<int>(state)]);
}

void HeadlessBackEnd::set_progress_value(std::uint64_t done, std::uint64_t total) {
  taskbar_calls.push_back("progress " + std::to_string(done) + " of " + std::to_string(total));
}

void HeadlessBackEnd::flash() { taskbar_calls.push_back("flash"); }

void HeadlessBackEnd::show_message(std::u16string_view text) { messages.push_back(utf8_from_utf16(text)); }

void HeadlessBackEnd::show_error_report(std::u16string_view text) { error_reports.push_back(utf8_from_utf16(text)); }

bool HeadlessBackEnd::ask_yes_no(std::u16string_view text) {
  questions.push_back(utf8_from_utf16(text));
  if (while_question_is_up) while_question_is_up();
  // while_question_is_up has already run, even when the empty queue answers No.
  if (question_answers.empty()) return false;
  const bool yes = question_answers.front();
  question_answers.pop_front();
  return yes;
}

std::optional<std::u16string> HeadlessBackEnd::run_save_dialog(SaveDialog& dialog) {
  proposed_file_names.push_back(dialog.file_name);
  // Both an empty queue and a nullopt answer cancel and leave dialog.file_name as it was; only a
  // chosen name replaces it for the next opening.
  if (save_dialog_answers.empty()) return std::nullopt;
  auto answer = std::move(save_dialog_answers.front());
  save_dialog_answers.pop_front();
  if (answer) dialog.file_name = *answer;
  return answer;
}

// Only counted here; the form is asked at the next processing of pending events.
void HeadlessBackEnd::request_close() { ++close_requests_; }

}  // namespace quorix
