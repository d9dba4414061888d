#include "window/form/picture_button_reading.h"

#include "text/utf16.h"
#include "window/form/form1.h"

namespace quorix {

// The picture is a copy of one of the four held ones, so the holder it
// equals tells its word and whether it shows the button held down; a hidden
// button is held by no one.
PictureButtonReading read_picture_button(const ::TForm1& form) {
  const Picture& shown = form.Image1.picture();
  const bool save_word = shown == form.Image4.picture() || shown == form.Image5.picture();
  return PictureButtonReading{
      .name = utf16_from_utf8(save_word ? "Сохранить" : "Получить"),
      .description = form.Image1.hint(),
      .pressed = form.Image1.visible() && (shown == form.Image2.picture() || shown == form.Image5.picture()),
      .shown = form.Image1.visible(),
  };
}

}  // namespace quorix
