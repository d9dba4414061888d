#pragma once
// The main window "TForm1": made once the form's controls exist, laid out at
// its display's scale, and the messages that reach it.
#include <windows.h>

#include <memory>

#include "window/form/click_tracker.h"
#include "window/win32/dpi.h"
#include "window/win32/event_loop.h"

class TForm1;

namespace quorix {

class AssistiveAccess;
class NativeControls;
class OwnerWindow;

class MainWindow final : public LoopWindow {
 public:
  MainWindow(HINSTANCE instance, OwnerWindow& owner, EventLoop& event_loop, AssistiveAccess& assistive_access);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Hints are shown when enabled before the window is made.
  void enable_hints() { hints_enabled_ = true; }
  void create(::TForm1& form);
  // Nothing before the window is made or after it is gone.
  HWND window() const { return window_; }
  // Shown with the focus in the input line.
  void show();
  void focus_input_line();

  void show_log_lines() override;
  void show_log_lines_when_due() override;
  void show_whole_log() override;
  bool move_focus_on_tab(const MSG& message) override;
  void destroy() override;

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Lays the window out at a display scale: its size (at `top_left`, or
  // centred on the screen), the controls' places and the fonts.
  void lay_out(int dpi, const POINT* top_left);
  void keep_client_size();

  void paint();
  bool set_cursor(HWND over, UINT hit_test);
  void mouse_pressed(MouseButton button, bool second_of_double_click, POINT at);
  void mouse_released(MouseButton button, POINT at);
  void capture_changed();
  void activated(bool active);
  void pressed_by_assistive_technology();

  HINSTANCE instance_;
  OwnerWindow& owner_;
  EventLoop& event_loop_;
  AssistiveAccess& assistive_access_;
  HWND window_ = nullptr;
  ::TForm1* form_ = nullptr;
  Scale scale_;
  std::unique_ptr<NativeControls> controls_;
  bool hints_enabled_ = false;
  HWND focus_when_deactivated_ = nullptr;
  bool releasing_capture_ = false;
};

}  // namespace quorix
