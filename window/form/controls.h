#pragma once
// The window's controls as small portable objects: they hold the properties
// the program uses, and tell their back end's peer of every change.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "window/form/picture.h"

namespace quorix {

struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// A back end's side of one control. Every notice comes after the property
// has changed; a peer that needs none of them keeps the empty default.
class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void visible_changed() {}
  virtual void bounds_changed() {}
  virtual void text_changed() {}
  virtual void text_appended(std::u16string_view /*inserted*/) {}
  virtual void scroll_one_line() {}
  virtual void picture_changed() {}
  virtual void hint_changed() {}
  virtual void repaint() {}
};

class Control {
 public:
  Control(Bounds bounds, bool visible) : bounds_(bounds), visible_(visible) {}
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  bool visible() const { return visible_; }
  void set_visible(bool visible);
  const Bounds& bounds() const { return bounds_; }
  void set_height(int height);
  void set_peer(ControlPeer* peer) { peer_ = peer; }

 protected:
  void set_size(int width, int height);
  ControlPeer* peer_ = nullptr;

 private:
  Bounds bounds_;
  bool visible_;
};

// A fixed caption drawn by the window.
class Label : public Control {
 public:
  Label(Bounds bounds, std::u16string caption) : Control(bounds, true), caption_(std::move(caption)) {}
  const std::u16string& caption() const { return caption_; }

 private:
  std::u16string caption_;
};

// A single-line input; the user's typing reaches it through take_user_text.
class Edit : public Control {
 public:
  using Control::Control;
  const std::u16string& text() const { return text_; }
  void take_user_text(std::u16string text) { text_ = std::move(text); }

 private:
  std::u16string text_;
};

// A multi-line box the user sees and may type into (the log panel).
class Memo : public Control {
 public:
  using Control::Control;
  const std::u16string& text() const { return text_; }
  // A line after a last line without a line break starts on a new line and
  // gets no line break of its own; otherwise the line ends with CR LF.
  void append_line(std::u16string_view line);
  // A last line that stands only for a while: it replaces the one shown
  // before, and its removal leaves the text as it was before it.
  void show_passing_line(std::u16string_view line);
  void remove_passing_line();
  void clear();
  void scroll_one_line();
  void take_user_text(std::u16string text) { text_ = std::move(text); }

 private:
  std::u16string text_;
  std::u16string passing_line_;  // as appended, line break included; empty for none
};

// A multi-line box whose text, ANSI bytes, lives here; its peer brings the
// native box up to date only when someone could see or reach it.
class PageMemo : public Control {
 public:
  using Control::Control;
  const std::string& text() const { return text_; }
  // Gives back the former text.
  std::string set_text(std::string text);
  void take_user_text(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

// A list of ANSI lines, each followed by CR LF, that is never shown.
class LineList : public Control {
 public:
  using Control::Control;
  const std::string& text() const { return text_; }
  // Counts every CR LF, those inside a line too.
  int line_count() const { return line_count_; }
  // Lines, each followed by CR LF, that `write` appends straight to the
  // list's own text, with room made for `most_bytes` beforehand. `write`
  // gives the number of CR LF it appended, or nothing for the list to count
  // them. When `write` throws, the list is cut back to what it held before:
  // a page that fails half-way leaves none of its lines.
  template <class Write>
  void append_lines(std::size_t most_bytes, Write&& write);
  // Makes room for about `count` lines as long as those held so far, within
  // a cap whatever the count; the room is only a hint and may be refused.
  void expect_lines(std::int32_t count);
  void clear();

 private:
  void make_room(std::size_t bytes);
  void count_lines_from(std::size_t start, std::optional<std::size_t> written);

  std::string text_;
  int line_count_ = 0;
};

template <class Write>
void LineList::append_lines(std::size_t most_bytes, Write&& write) {
  make_room(most_bytes);
  const std::size_t start = text_.size();
  std::optional<std::size_t> written;
  try {
    written = write(text_);
  } catch (...) {
    text_.resize(start);
    throw;
  }
  count_lines_from(start, written);
}

// A picture on the window's surface; Tag and Hint serve the picture button.
class Image : public Control {
 public:
  using Control::Control;
  const Picture& picture() const { return picture_; }
  // The image takes the picture's size.
  void set_picture(const Picture& picture);
  int tag() const { return tag_; }
  void set_tag(int tag) { tag_ = tag; }
  const std::u16string& hint() const { return hint_; }
  void set_hint(std::u16string hint);
  // Draws the image again at once, not at the next paint.
  void repaint();

 private:
  Picture picture_;
  int tag_ = 0;
  std::u16string hint_;
};

// The save dialog's memory: the full path last chosen, proposed at the next
// opening; UTF-16, so that any name the system allows comes back unchanged.
struct SaveDialog {
  std::u16string file_name;
};

}  // namespace quorix
