#pragma once
// quorix.exe started by us, its main window found once its controls exist.
#include "session.h"

#include <windows.h>

#include <optional>

class Program {
 public:
  // Starts the program in the work folder and waits for its window.
  explicit Program(Session& session);
  ~Program();  // closes the program if a scenario left it running
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  HWND window() const { return window_; }
  HANDLE process() const { return process_; }
  DWORD process_id() const { return process_id_; }
  POINT screen_point(POINT client_point) const;

  // The resolution of the display the window is on: the system's, until a
  // scenario moves the window to a display of another.
  int dpi() const { return dpi_; }
  void moved_to_dpi(int dpi) { dpi_ = dpi; }
  // A place of the window's layout (given at 96 dpi) at the window's scale.
  int scaled(int length) const;
  POINT scaled(POINT point) const;
  RECT scaled(const RECT& rect) const;

  std::optional<DWORD> wait_exit(DWORD timeout_ms);
  bool running() const;

 private:
  HANDLE process_ = nullptr;
  DWORD process_id_ = 0;
  HWND window_ = nullptr;
  int dpi_ = USER_DEFAULT_SCREEN_DPI;
};
