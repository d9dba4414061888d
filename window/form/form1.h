#pragma once
// The main window: its controls in creation order, the handlers named after
// control and event, and the window operations the run and the save use.
#include <memory>
#include <string>
#include <string_view>

#include "page_fetch/page_fetcher.h"
#include "run/request_pace.h"
#include "run/retry_waits.h"
#include "run/run.h"
#include "run/run_window.h"
#include "save/save_window.h"
#include "window/form/click_tracker.h"
#include "window/form/controls.h"
#include "window/form/run_taskbar.h"
#include "window/form/windowing_system.h"

class TForm1 final : public quorix::RunWindow, public quorix::SaveWindow {
  quorix::BackEnd& back_end_;
  quorix::ClickTracker click_tracker_;

 public:
  TForm1(quorix::BackEnd& back_end, std::unique_ptr<quorix::PageFetcher> http, quorix::RetryWaits retry_waits = {});

  // The client area, in pixels at 96 dpi.
  static constexpr int ClientWidth = 282;
  static constexpr int ClientHeight = 110;

  // Controls as storage, on purpose: Memo1, beyond the window's edge, holds the page text, Memo2
  // the result list, Image2 to Image5 the button's pictures. Button1 and Button2 are the hidden
  // push buttons named for Button1Click and Button2Click: never shown, so no back end gives them
  // a window; the picture button calls the two handlers.
  quorix::Label Label1;
  quorix::Image Image1;
  quorix::Image Image2;
  quorix::Image Image3;
  quorix::Image Image4;
  quorix::Image Image5;
  quorix::Control Button1;
  quorix::Edit Edit1;
  quorix::PageMemo Memo1;
  quorix::LineList Memo2;
  quorix::Memo Memo3;
  quorix::Control Button2;
  std::unique_ptr<quorix::PageFetcher> IdHTTP1;
  quorix::SaveDialog SaveDialog1;

  void Button1Click();
  void Button2Click();
  void Image1Click();
  void Image1MouseDown();
  void Image1MouseUp();

  // The picture button's mouse input, from the back end. A press answers
  // whether the back end is to capture the mouse.
  bool picture_button_pressed(quorix::MouseButton button, bool second_of_double_click);
  void picture_button_released(quorix::MouseButton button, bool inside_button);
  void picture_button_capture_lost() { click_tracker_.capture_lost(); }
  // A close request (the close button, Alt+F4, another program's): answers
  // whether the window may close. During a run it asks first, and a yes
  // stops the run at its next handling of events or wait.
  bool close_requested();
  // The taskbar made the button again: it has forgotten what it showed.
  void taskbar_button_created() { run_taskbar_.show_again(); }

  // Runs an event handler; an exception that leaves it is shown as the
  // error report and goes no further.
  template <class Handler>
  void handle_event(Handler&& handler) noexcept {
    try {
      handler();
    } catch (...) {
      report_current_exception();
    }
  }

  // Operations for the run.
  std::string read_input() override;
  void append_log_line(std::string_view utf8_line) override;
  void clear_log() override;
  void set_log_height(quorix::LogPanelHeight height) override;
  void scroll_log_one_line() override;
  void set_visible(quorix::RunControl control, bool visible) override;
  std::string set_response_text(std::string page_text) override;
  void clear_result_list() override;
  void append_result_lines(std::size_t most_bytes,
                           const std::function<std::optional<std::size_t>(std::string&)>& write) override;
  int result_line_count() override;
  void expect_result_lines(std::int32_t count) override;
  void process_pending_events(quorix::EventScope scope) override;
  std::chrono::steady_clock::time_point now() override;
  void wait(std::chrono::milliseconds duration, quorix::RunWait reason, quorix::EventScope scope) override;
  void show_retry_line(std::chrono::seconds wait, std::string_view ansi_failure) override;
  void remove_retry_line() override;
  void show_run_progress(std::int32_t read, std::int32_t count) override;
  void show_run_end(quorix::RunEnd end) override;
  void show_message(std::string_view utf8_text, std::string_view ansi_reason) override;
  void switch_to_save_mode() override;

  // Operations for the save.
  std::optional<std::u16string> run_save_dialog() override;
  const std::string& result_list_text() override;
  void hide_picture_button() override;
  void set_picture_button_mode(quorix::PictureButtonMode mode) override;

 private:
  void report_current_exception() noexcept;
  void stop_if_asked();
  void offer_to_go_on();

  // The pace of the requests to the API, kept from run to run: a run after a
  // rate limit starts at the limited pace. It lives as long as IdHTTP1.
  quorix::RequestPace api_pace_;
  quorix::RetryWaits retry_waits_;
  quorix::RunTaskbar run_taskbar_;
  quorix::ExtractionRun run_;
  bool running_ = false;
  bool asking_to_close_ = false;
  bool stop_asked_ = false;
};
