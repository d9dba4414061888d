#pragma once
// The picture button as assistive technology reads it: the word on the
// picture shown now, its hint, and whether it is held down or hidden.
#include <string>

class TForm1;

namespace quorix {

struct PictureButtonReading {
  std::u16string name;
  std::u16string description;
  bool pressed = false;
  bool shown = false;
  friend bool operator==(const PictureButtonReading&, const PictureButtonReading&) = default;
};

PictureButtonReading read_picture_button(const ::TForm1& form);

}  // namespace quorix
