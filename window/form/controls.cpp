#include "window/form/controls.h"

#include <algorithm>
#include <new>

#include "text/byte_search.h"

namespace quorix {
namespace {

constexpr std::u16string_view line_break = u"\r\n";

}  // namespace

void Control::set_visible(bool visible) {
  visible_ = visible;
  if (peer_) peer_->visible_changed();
}

void Control::set_height(int height) {
  bounds_.height = height;
  if (peer_) peer_->bounds_changed();
}

void Control::set_size(int width, int height) {
  bounds_.width = width;
  bounds_.height = height;
  if (peer_) peer_->bounds_changed();
}

void Memo::append_line(std::u16string_view line) {
  std::u16string inserted;
  if (text_.empty() || text_.ends_with(line_break)) {
    inserted.append(line).append(line_break);
  } else {
    inserted.append(line_break).append(line);
  }
  text_ += inserted;
  if (peer_) peer_->text_appended(inserted);
}

void Memo::show_passing_line(std::u16string_view line) {
  remove_passing_line();
  const std::size_t before = text_.size();
  append_line(line);
  passing_line_ = text_.substr(before);
}

// Text the user typed after the line keeps it, rather than lose the typing.
void Memo::remove_passing_line() {
  if (passing_line_.empty()) return;
  if (text_.ends_with(passing_line_)) {
    text_.resize(text_.size() - passing_line_.size());
    if (peer_) peer_->text_changed();
  }
  passing_line_.clear();
}

void Memo::clear() {
  passing_line_.clear();
  text_.clear();
  if (peer_) peer_->text_changed();
}

void Memo::scroll_one_line() {
  if (peer_) peer_->scroll_one_line();
}

std::string PageMemo::set_text(std::string text) {
  text_.swap(text);
  if (peer_) peer_->text_changed();
  return text;
}

// Room made before the lines are written, so that no append in the middle
// of a page grows the text by itself.
void LineList::make_room(std::size_t bytes) {
  if (text_.capacity() - text_.size() < bytes) text_.reserve(text_.size() + bytes);
}

void LineList::count_lines_from(std::size_t start, std::optional<std::size_t> written) {
  // A CR LF inside a line counts too, on purpose: the file shows it as a line break.
  line_count_ += static_cast<int>(written ? *written : count_text(std::string_view(text_).substr(start), "\r\n"));
}

// A list grown by doubling copies itself and touches fresh pages at every
// step, which for a list of hundreds of megabytes costs more page faults than
// the list has pages; room made once spares both, and the pages not written
// are never touched. The count comes from the server, so a made-up one must
// not ask for more than a 32-bit program can hold.
void LineList::expect_lines(std::int32_t count) {
  constexpr std::uint64_t most_room = 1u << 30;
  if (line_count_ == 0 || count <= line_count_) return;
  const std::uint64_t estimate = std::uint64_t{text_.size()} * static_cast<std::uint64_t>(count) / line_count_;
  try {
    text_.reserve(
        static_cast<std::size_t>(std::min<std::uint64_t>({estimate + estimate / 8, most_room, text_.max_size()})));
  } catch (const std::bad_alloc&) {
    // The list grows as it would have.
  }
}

void LineList::clear() {
  text_.clear();
  line_count_ = 0;
}

void Image::set_picture(const Picture& picture) {
  picture_ = picture;
  if (peer_) peer_->picture_changed();
  set_size(picture_.width(), picture_.height());
}

void Image::set_hint(std::u16string hint) {
  hint_ = std::move(hint);
  if (peer_) peer_->hint_changed();
}

void Image::repaint() {
  if (peer_) peer_->repaint();
}

}  // namespace quorix
