/*
 * Checks the main window right after it is built on the headless back end. It covers each
 * control's bounds and visibility, the hidden picture holders and buttons placed outside the
 * client area, the starting texts, the picture button in start mode, and the four held pictures
 * with their sizes for common scales. Each test builds its own FormFixture, so no state carries
 * between tests.
 */
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "text/utf16.h"
#include "window/form/button_pictures.h"
#include "window/form/display_scale.h"

namespace {

using quorix::Bounds;
using quorix::test_support::FormFixture;

// One control's expected state at start. control is a function that picks the control out of a
// window, because each test builds its own window.
struct ControlAtStart {
  const char* name;
  const quorix::Control& (*control)(const TForm1&);
  Bounds bounds;
  bool visible;
};

void PrintTo(const ControlAtStart& c, std::ostream* out) { *out << c.name; }

class StartArrangement : public ::testing::TestWithParam<ControlAtStart> {};

// True when b starts left of the client area's right edge and above its bottom edge, and ends
// right of its left edge; each hidden control must fail at least one of these.
bool inside_client_area(const Bounds& b) {
  return b.left < TForm1::ClientWidth && b.top < TForm1::ClientHeight && b.left + b.width > 0;
}

TEST_P(StartArrangement, PlacesTheControl) {
  FormFixture window;
  const auto& control = GetParam().control(*window.form);
  EXPECT_EQ(control.bounds(), GetParam().bounds) << GetParam().name;
  EXPECT_EQ(control.visible(), GetParam().visible) << GetParam().name;
}

// Expands to the name as text and a captureless lambda. The lambda converts to the function
// pointer in ControlAtStart, and its declared return type keeps the control a reference.
#define CONTROL(name) #name, [](const TForm1& f) -> const quorix::Control& { return f.name; }

// Bounds are left, top, width and height; Image1's 122 by 42 is the button picture size checked by
// HeldPictures.
INSTANTIATE_TEST_SUITE_P(Controls, StartArrangement,
                         ::testing::Values(ControlAtStart{CONTROL(Label1), {0, 8, 282, 13}, true},
                                           ControlAtStart{CONTROL(Image1), {80, 56, 122, 42}, true},
                                           ControlAtStart{CONTROL(Edit1), {2, 26, 278, 21}, true},
                                           ControlAtStart{CONTROL(Memo1), {744, 56, 481, 465}, true},
                                           ControlAtStart{CONTROL(Memo2), {216, 280, 297, 465}, false},
                                           ControlAtStart{CONTROL(Memo3), {2, 2, 278, 106}, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(StartArrangement, HiddenHoldersAndButtonsLieOutsideTheClientArea) {
  FormFixture window;
  const TForm1& f = *window.form;
  const std::vector<const quorix::Control*> hidden = {&f.Image2, &f.Image3,  &f.Image4,
                                                      &f.Image5, &f.Button1, &f.Button2};
  for (const auto* control : hidden) {
    EXPECT_FALSE(control->visible());
    EXPECT_FALSE(inside_client_area(control->bounds()));
  }
}

TEST(StartArrangement, TextsAreThoseOfAFreshWindow) {
  FormFixture window;
  const TForm1& f = *window.form;
  // The caption holds two spaces before URL and is compared byte for byte.
  EXPECT_EQ(quorix::utf8_from_utf16(f.Label1.caption()), "Вставьте  URL или ID группы:");
  EXPECT_TRUE(f.Edit1.text().empty());
  EXPECT_TRUE(f.Memo1.text().empty());
  EXPECT_TRUE(f.Memo2.text().empty());
  EXPECT_EQ(f.Memo2.line_count(), 0);
  EXPECT_TRUE(f.Memo3.text().empty());
  EXPECT_TRUE(f.SaveDialog1.file_name.empty());
}

TEST(StartArrangement, PictureButtonIsInStartMode) {
  FormFixture window;
  const TForm1& f = *window.form;
  // Tag 1 marks start mode; the click tests expect 2 after a finished run puts the button in save
  // mode.
  EXPECT_EQ(f.Image1.tag(), 1);
  EXPECT_EQ(quorix::utf8_from_utf16(f.Image1.hint()), "Начать процесс извлечения ID");
  EXPECT_EQ(f.Image1.picture(), f.Image3.picture());
  // The back end's last repainted picture must match as well, so the start picture has been
  // painted and not only assigned.
  EXPECT_EQ(window.screen.repainted_picture, f.Image3.picture());
}

// bmps returns one picture's BMP files: the base size first, then those for 120, 144 and 192 dpi.
struct HeldPicture {
  const char* name;
  const quorix::Image& (*holder)(const TForm1&);
  quorix::BmpFiles (*bmps)();
};

void PrintTo(const HeldPicture& c, std::ostream* out) { *out << c.name; }

class HeldPictures : public ::testing::TestWithParam<HeldPicture> {};

TEST_P(HeldPictures, HoldTheirBakedPictureAtButtonSize) {
  FormFixture window;
  const auto& holder = GetParam().holder(*window.form);
  const auto files = GetParam().bmps();
  // The holder's base picture must equal the first BMP file's pixels and be 122 by 42.
  EXPECT_EQ(holder.picture().bgra(), quorix::Picture::from_bmp(files[0]).bgra());
  EXPECT_EQ(holder.picture().width(), 122);
  EXPECT_EQ(holder.picture().height(), 42);
  // Straight alpha: the rounded corners let the window show through.
  const auto alpha_at = [&](int x, int y) {
    // Pixels are four bytes each, in BGRA order, 122 to a row, so alpha is byte 3 of each pixel;
    // for the centre (61, 21) that is (21*122+61)*4+3 = 10495.
    return holder.picture().bgra()[static_cast<std::size_t>((y * 122 + x) * 4 + 3)];
  };
  EXPECT_EQ(alpha_at(0, 0), 0);
  EXPECT_EQ(alpha_at(121, 41), 0);
  EXPECT_EQ(alpha_at(61, 21), 255);
}

// At 125, 150 and 200 % the button is 122 x 42 scaled as every length is; a
// picture made for exactly that size is there.
TEST_P(HeldPictures, CarrySizesMadeForTheCommonScales) {
  FormFixture window;
  const auto& picture = GetParam().holder(*window.form).picture();
  const auto files = GetParam().bmps();
  ASSERT_EQ(files.size(), 4u);
  // Each size is 122 by 42 scaled as every length is: at 120 dpi, 152.5 rounds up to 153 and 52.5
  // rounds up to 53.
  const struct { int dpi, width, height; } made[] = {{120, 153, 53}, {144, 183, 63}, {192, 244, 84}};
  for (std::size_t i = 0; i < std::size(made); ++i) {
    EXPECT_EQ(quorix::scaled_length(122, made[i].dpi), made[i].width);
    EXPECT_EQ(quorix::scaled_length(42, made[i].dpi), made[i].height);
    // best_for must return the variant of exactly that size, whose pixels match the file after the
    // base one.
    const auto& shown = picture.best_for(made[i].width, made[i].height);
    EXPECT_EQ(shown.width(), made[i].width);
    EXPECT_EQ(shown.height(), made[i].height);
    EXPECT_EQ(shown.bgra(), quorix::Picture::from_bmp(files[i + 1]).bgra()) << made[i].width;
  }
}

// The same pattern as CONTROL, typed for picture holders.
#define HOLDER(name) #name, [](const TForm1& f) -> const quorix::Image& { return f.name; }

INSTANTIATE_TEST_SUITE_P(Holders, HeldPictures,
                         ::testing::Values(HeldPicture{HOLDER(Image2), quorix::start_pressed_bmps},
                                           HeldPicture{HOLDER(Image3), quorix::start_released_bmps},
                                           HeldPicture{HOLDER(Image4), quorix::save_released_bmps},
                                           HeldPicture{HOLDER(Image5), quorix::save_pressed_bmps}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(HeldPictures, AreFourDifferentPictures) {
  FormFixture window;
  const TForm1& f = *window.form;
  const quorix::Picture* pictures[] = {&f.Image2.picture(), &f.Image3.picture(), &f.Image4.picture(),
                                       &f.Image5.picture()};
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t j = i + 1; j < 4; ++j) EXPECT_NE(*pictures[i], *pictures[j]) << i << " " << j;
}

}  // namespace
