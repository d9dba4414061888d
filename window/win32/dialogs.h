#pragma once
// The two message forms and the save dialog, each modal over the window it
// is given (none before the main window exists or after it is gone).
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "window/form/controls.h"

namespace quorix {

class Dialogs {
 public:
  // The caption of every message box.
  void set_title(std::u16string_view title) { title_ = title; }
  void show_message(HWND owner, std::u16string_view text) const;
  void show_error_report(HWND owner, std::u16string_view text) const;
  // Question icon, Yes and No with No the default; true for Yes.
  bool ask_yes_no(HWND owner, std::u16string_view text) const;
  std::optional<std::u16string> run_save_dialog(HWND owner, SaveDialog& dialog) const;

 private:
  std::u16string title_;
};

}  // namespace quorix
