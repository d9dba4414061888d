#include "window/form/form1.h"

#include <exception>
#include <utility>

#include "platform/ansi_code_page.h"
#include "platform/wide_error.h"
#include "run/run.h"
#include "save/save.h"
#include "text/utf16.h"
#include "window/form/button_pictures.h"
#include "window/form/error_report_text.h"

using quorix::Bounds;

namespace {

constexpr int start_mode = static_cast<int>(quorix::PictureButtonMode::start);
constexpr int save_mode = static_cast<int>(quorix::PictureButtonMode::save);
constexpr int log_panel_full_height = 106;
constexpr int log_panel_height_above_button = 50;

// Leaves the run when the person agreed to close the window during it. Not
// a std::exception: nothing on the way treats it as a failure.
struct RunStopped {};

// The error report's text on one line.
std::u16string on_one_line(std::u16string text) {
  std::u16string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    line.push_back(c == u'\r' || c == u'\n' ? u' ' : c);
  }
  return line;
}

// The picture drawn for 96 dpi, carrying the sizes made for larger scales.
quorix::Picture picture_from(quorix::BmpFiles files) {
  quorix::Picture picture = quorix::Picture::from_bmp(files.front());
  for (const auto made : files.subspan(1)) picture.add_made_size(quorix::Picture::from_bmp(made));
  return picture;
}

}  // namespace

TForm1::TForm1(quorix::BackEnd& back_end, std::unique_ptr<quorix::PageFetcher> http, quorix::RetryWaits retry_waits)
    : back_end_(back_end),
      Label1(Bounds{0, 8, ClientWidth, 13}, quorix::utf16_from_utf8("Вставьте  URL или ID группы:")),
      Image1(Bounds{80, 56, 0, 0}, true),
      Image2(Bounds{296, 8, 0, 0}, false),
      Image3(Bounds{296, 56, 0, 0}, false),
      Image4(Bounds{424, 8, 0, 0}, false),
      Image5(Bounds{424, 56, 0, 0}, false),
      Button1(Bounds{296, 112, 75, 25}, false),
      Edit1(Bounds{2, 26, 278, 21}, true),
      Memo1(Bounds{744, 56, 481, 465}, true),
      Memo2(Bounds{216, 280, 297, 465}, false),
      Memo3(Bounds{2, 2, 278, log_panel_full_height}, false),
      Button2(Bounds{384, 112, 75, 25}, false),
      IdHTTP1(std::move(http)),
      retry_waits_(retry_waits),
      run_taskbar_(back_end.taskbar()),
      run_(*this, *IdHTTP1, api_pace_, retry_waits_) {
  Image2.set_picture(picture_from(quorix::start_pressed_bmps()));
  Image3.set_picture(picture_from(quorix::start_released_bmps()));
  Image4.set_picture(picture_from(quorix::save_released_bmps()));
  Image5.set_picture(picture_from(quorix::save_pressed_bmps()));
  Image1.set_picture(Image3.picture());
  Image1.set_tag(start_mode);
  Image1.set_hint(quorix::utf16_from_utf8("Начать процесс извлечения ID"));
  back_end_.create_window(*this);
}

void TForm1::Button1Click() {
  // A press that still reaches the button during a run (a screen reader's,
  // from inside a message box) starts nothing.
  if (running_) return;
  running_ = true;
  try {
    if (run_.stopped_at_a_page()) {
      run_.go_on();
    } else {
      run_.start();
    }
    running_ = false;
  } catch (const RunStopped&) {
    running_ = false;
  } catch (const quorix::PageFailed&) {
    running_ = false;
    run_taskbar_.failed();
    report_current_exception();
    offer_to_go_on();
  } catch (...) {
    // The error report that follows ends the run for good.
    running_ = false;
    run_taskbar_.failed();
    throw;
  }
}

bool TForm1::close_requested() {
  if (!running_) return true;
  // One question at a time; after a yes the run is on its way out.
  if (asking_to_close_ || stop_asked_) return false;
  asking_to_close_ = true;
  const bool yes =
      back_end_.ask_yes_no(quorix::utf16_from_utf8("Извлечение ещё не завершено. Прервать его и закрыть программу?"));
  asking_to_close_ = false;
  stop_asked_ = yes;
  return yes;
}

void TForm1::stop_if_asked() {
  if (stop_asked_) throw RunStopped{};
}

// The run keeps its group, so the input line stays hidden; the button below
// the log goes on from the failed page.
void TForm1::offer_to_go_on() {
  Memo3.set_height(log_panel_height_above_button);
  Image1.set_hint(quorix::utf16_from_utf8("Продолжить извлечение с места сбоя"));
  Image1.set_picture(Image3.picture());
  Image1.set_tag(start_mode);
  Image1.repaint();
  Image1.set_visible(true);
}

void TForm1::Button2Click() { quorix::save_result(*this); }

void TForm1::Image1Click() {
  if (Image1.tag() == start_mode) {
    Button1Click();
  } else if (Image1.tag() == save_mode) {
    Button2Click();
  }
}

void TForm1::Image1MouseDown() {
  if (Image1.tag() == start_mode) Image1.set_picture(Image2.picture());
  if (Image1.tag() == save_mode) Image1.set_picture(Image5.picture());
  Image1.repaint();
}

void TForm1::Image1MouseUp() {
  if (Image1.tag() == start_mode) Image1.set_picture(Image3.picture());
  if (Image1.tag() == save_mode) Image1.set_picture(Image4.picture());
  Image1.repaint();
}

bool TForm1::picture_button_pressed(quorix::MouseButton button, bool second_of_double_click) {
  const auto press = click_tracker_.press(button, second_of_double_click);
  handle_event([this] { Image1MouseDown(); });
  return press.capture_mouse;
}

void TForm1::picture_button_released(quorix::MouseButton button, bool inside_button) {
  const auto release = click_tracker_.release(button, inside_button);
  // A failed click skips the release step, so the pressed picture stays.
  handle_event([&] {
    if (release.click) Image1Click();
    if (release.release_step) Image1MouseUp();
  });
}

void TForm1::report_current_exception() noexcept {
  try {
    std::u16string message;
    try {
      throw;
    } catch (const quorix::WideError& failure) {
      message = failure.text();
    } catch (const std::exception& failure) {
      message = quorix::from_ansi(failure.what());
    } catch (...) {
      // A failure without a message is still reported.
    }
    back_end_.show_error_report(quorix::error_report_text(message));
  } catch (...) {
    // Nothing sensible is left to do when even the report fails.
  }
}

std::string TForm1::read_input() { return quorix::to_ansi(Edit1.text()); }

void TForm1::append_log_line(std::string_view utf8_line) { Memo3.append_line(quorix::utf16_from_utf8(utf8_line)); }

void TForm1::clear_log() { Memo3.clear(); }

void TForm1::set_log_height(quorix::LogPanelHeight height) {
  Memo3.set_height(height == quorix::LogPanelHeight::full ? log_panel_full_height : log_panel_height_above_button);
}

void TForm1::scroll_log_one_line() { Memo3.scroll_one_line(); }

void TForm1::set_visible(quorix::RunControl control, bool visible) {
  switch (control) {
    case quorix::RunControl::log_panel:
      Memo3.set_visible(visible);
      break;
    case quorix::RunControl::input_line:
      Edit1.set_visible(visible);
      break;
    case quorix::RunControl::prompt:
      Label1.set_visible(visible);
      break;
    case quorix::RunControl::picture_button:
      Image1.set_visible(visible);
      break;
  }
}

std::string TForm1::set_response_text(std::string page_text) { return Memo1.set_text(std::move(page_text)); }

void TForm1::clear_result_list() { Memo2.clear(); }

void TForm1::append_result_lines(std::size_t most_bytes,
                                 const std::function<std::optional<std::size_t>(std::string&)>& write) {
  Memo2.append_lines(most_bytes, write);
}

int TForm1::result_line_count() { return Memo2.line_count(); }

void TForm1::expect_result_lines(std::int32_t count) { Memo2.expect_lines(count); }

void TForm1::process_pending_events(quorix::EventScope scope) {
  back_end_.process_pending_events(scope);
  stop_if_asked();
}

std::chrono::steady_clock::time_point TForm1::now() { return back_end_.now(); }

void TForm1::wait(std::chrono::milliseconds duration, quorix::RunWait reason, quorix::EventScope scope) {
  run_taskbar_.waiting(reason);
  back_end_.wait(duration, reason, scope);
  stop_if_asked();
}

void TForm1::show_retry_line(std::chrono::seconds wait, std::string_view ansi_failure) {
  std::u16string line = quorix::utf16_from_utf8("Повторный запрос через " + std::to_string(wait.count()) + " с (");
  line.append(on_one_line(quorix::error_report_text(quorix::from_ansi(ansi_failure)))).append(u")");
  Memo3.show_passing_line(line);
}

void TForm1::remove_retry_line() { Memo3.remove_passing_line(); }

void TForm1::show_run_progress(std::int32_t read, std::int32_t count) { run_taskbar_.page_read(read, count); }

void TForm1::show_run_end(quorix::RunEnd end) { run_taskbar_.ended(end); }

void TForm1::show_message(std::string_view utf8_text, std::string_view ansi_reason) {
  std::u16string text = quorix::utf16_from_utf8(utf8_text);
  if (!ansi_reason.empty()) text.append(u"\r\n\r\n").append(quorix::from_ansi(ansi_reason));
  back_end_.show_message(text);
}

void TForm1::switch_to_save_mode() {
  Image1.set_hint(quorix::utf16_from_utf8("Сохранить результат"));
  Image1.set_picture(Image4.picture());
  Image1.repaint();
  Image1.set_visible(true);
  Image1.set_tag(save_mode);
}

std::optional<std::u16string> TForm1::run_save_dialog() { return back_end_.run_save_dialog(SaveDialog1); }

const std::string& TForm1::result_list_text() { return Memo2.text(); }

void TForm1::hide_picture_button() { Image1.set_visible(false); }

void TForm1::set_picture_button_mode(quorix::PictureButtonMode mode) { Image1.set_tag(static_cast<int>(mode)); }
