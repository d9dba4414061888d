#pragma once
// The native counterparts of the window's text controls: the prompt, the
// input line, the response buffer and the log panel, each a child window of
// the main window, placed at the window's display scale.
#include <windows.h>

#include <string>
#include <string_view>

#include "window/form/controls.h"
#include "window/form/throttle_intervals.h"
#include "window/win32/dpi.h"

namespace quorix {

class ChildPeer : public ControlPeer {
 public:
  ChildPeer(HWND form, HWND window, Control& control, const Scale& scale)
      : form_(form), window_(window), control_(control), scale_(scale) {}

  HWND window() const { return window_; }
  const Control& control() const { return control_; }
  bool changing_natively() const { return own_change_; }

  void visible_changed() override;
  void bounds_changed() override;
  // The user changed the native control's text.
  virtual void native_text_changed() {}
  virtual void focus_taken() {}

 protected:
  // Marks the peer's own change of its native control, so the change notice
  // it causes is not taken for the user's typing.
  class OwnChange {
   public:
    explicit OwnChange(ChildPeer& peer) : flag_(peer.own_change_) { flag_ = true; }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;
    ~OwnChange() { flag_ = false; }

   private:
    bool& flag_;
  };

 private:
  HWND form_;
  HWND window_;
  Control& control_;
  const Scale& scale_;
  bool own_change_ = false;
};

class EditPeer final : public ChildPeer {
 public:
  EditPeer(HWND form, HWND window, Edit& edit, const Scale& scale)
      : ChildPeer(form, window, edit, scale), edit_(edit) {}
  void native_text_changed() override;

 private:
  Edit& edit_;
};

// A word-wrapped box takes milliseconds per appended line on some systems,
// more than a page of the run costs. So lines reach the native box at most
// every log_refresh_interval while a run appends them, and at once before
// anything else may look: the next paint, the user's input, a message, the
// handler's end.
//
// A box lays out its whole text again on every change, so a log of
// thousands of lines would cost each refresh more than the pages it tells
// of. Once the log is long, the native box holds only its last lines, the
// ones in view; the whole log comes back to it the moment a person reaches
// for it (the focus, a click or the wheel on it, any question about it but
// its text, which is answered from the log) and when the handler ends.
class LogPanelPeer final : public ChildPeer {
 public:
  LogPanelPeer(HWND form, HWND window, Memo& memo, const Scale& scale);
  ~LogPanelPeer() override;
  LogPanelPeer(const LogPanelPeer&) = delete;
  LogPanelPeer& operator=(const LogPanelPeer&) = delete;

  void text_changed() override;
  void text_appended(std::u16string_view inserted) override;
  void scroll_one_line() override;
  void native_text_changed() override;
  void focus_taken() override { reached(); }

  void flush_if_due();
  void flush();
  // The handler that appended lines has ended: the box holds the whole log.
  void handler_ended();

 private:
  static LRESULT CALLBACK keep_whole_for_people(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                                DWORD_PTR self) noexcept;
  void append_pending();
  void show_last_lines();
  void show_whole_log();
  void reached();
  void send_pending_scrolls();

  Memo& memo_;
  std::u16string pending_;
  int pending_scrolls_ = 0;
  Throttle refresh_{log_refresh_interval};
  bool holds_last_lines_ = false;  // the native box, of a long log
  bool reached_ = false;           // by a person, during this handler
};

// Filling a word-wrapped box with a whole page costs seconds under some
// systems, so the native box is brought up to date only when it takes the
// focus; until then whoever reads it (screen readers, automation) is
// answered from the text itself.
class PageMemoPeer final : public ChildPeer {
 public:
  PageMemoPeer(HWND form, HWND window, PageMemo& memo, const Scale& scale);
  ~PageMemoPeer() override;
  PageMemoPeer(const PageMemoPeer&) = delete;
  PageMemoPeer& operator=(const PageMemoPeer&) = delete;

  void text_changed() override { stale_ = true; }
  void focus_taken() override;
  void native_text_changed() override;

 private:
  static LRESULT CALLBACK answer_from_memory(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                             DWORD_PTR self) noexcept;

  PageMemo& memo_;
  bool stale_ = false;
};

}  // namespace quorix
