/*
 * Tests quorix::Picture: loading 32-bit uncompressed BMP data into top-down BGRA rows, rejecting
 * malformed files, blending straight-alpha pixels over white, picking which stored size to show
 * for a requested size, copying, and checking the length of the pixel buffer. bmp_2x2 builds a
 * minimal BMP in memory, so each case changes only the height, the bit depth or the compression.
 * The size cases share one 4 x 2 picture with made sizes 8 x 4 and 6 x 3 added.
 */
#include "window/form/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes little-endian, low byte first: the value 54 at offset 10 becomes the bytes 54, 0, 0, 0.
void put_u32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 32-bit BMP of 2 x 2 pixels whose stored rows are `rows`, in file order.
Bytes bmp_2x2(std::int32_t stored_height, const Bytes& rows, std::uint16_t bits = 32, std::uint32_t compression = 0) {
  // 54 bytes is a 14-byte file header plus a 40-byte info header, and the pixels follow directly,
  // which is why 54 is also written as the pixel offset.
  Bytes file(54 + rows.size(), 0);
  file[0] = 'B';
  file[1] = 'M';
  // Offset 2 holds the size of the whole file.
  put_u32(file, 2, static_cast<std::uint32_t>(54 + rows.size()));
  put_u32(file, 10, 54);
  // The info header's own size goes at 14, and the width of 2 goes at 18.
  put_u32(file, 14, 40);
  put_u32(file, 18, 2);
  // A negative height goes in as two's complement, so -2 is stored as 0xFFFFFFFE, which marks
  // top-down rows in BMP.
  put_u32(file, 22, static_cast<std::uint32_t>(stored_height));
  file[26] = 1;
  // The bit count is split over two bytes, 28 and 29, low byte first.
  file[28] = static_cast<std::uint8_t>(bits);
  file[29] = static_cast<std::uint8_t>(bits >> 8);
  // In BMP, compression 0 means uncompressed pixels and 3 means bit fields.
  put_u32(file, 30, compression);
  std::copy(rows.begin(), rows.end(), file.begin() + 54);
  return file;
}

// Each row holds 2 pixels of 4 bytes, so 8 bytes and no row padding.
const Bytes lower_row = {1, 2, 3, 4, 5, 6, 7, 8};
const Bytes upper_row = {9, 10, 11, 12, 13, 14, 15, 16};

// A positive height stores the bottom row first, so the file's second row must come out first.
TEST(PictureFromBmp, BottomUpRowsComeOutTopDown) {
  Bytes rows = lower_row;
  rows.insert(rows.end(), upper_row.begin(), upper_row.end());
  const auto picture = quorix::Picture::from_bmp(bmp_2x2(2, rows));
  Bytes expected = upper_row;
  expected.insert(expected.end(), lower_row.begin(), lower_row.end());
  EXPECT_EQ(picture.width(), 2);
  EXPECT_EQ(picture.height(), 2);
  EXPECT_EQ(picture.bgra(), expected);
}

TEST(PictureFromBmp, TopDownRowsStayInOrder) {
  Bytes rows = upper_row;
  rows.insert(rows.end(), lower_row.begin(), lower_row.end());
  EXPECT_EQ(quorix::Picture::from_bmp(bmp_2x2(-2, rows)).bgra(), rows);
}

struct BadBmp {
  const char* what;
  Bytes file;
};

void PrintTo(const BadBmp& c, std::ostream* out) { *out << c.what; }

class PictureFromBadBmp : public ::testing::TestWithParam<BadBmp> {};

TEST_P(PictureFromBadBmp, IsRejected) {
  EXPECT_THROW(quorix::Picture::from_bmp(GetParam().file), std::runtime_error) << GetParam().what;
}

Bytes with_magic(Bytes file, char first) {
  file[0] = static_cast<std::uint8_t>(first);
  return file;
}

// 16 bytes is exactly 2 x 2 x 4, so each bad case below fails only on the one field it changes.
const Bytes sixteen_bytes(16, 0);

// The "pixels cut short" case gives 12 of the 16 bytes needed.
INSTANTIATE_TEST_SUITE_P(Files, PictureFromBadBmp,
                         ::testing::Values(BadBmp{"empty", {}}, BadBmp{"headers only half there", Bytes(30, 0)},
                                           BadBmp{"not BM", with_magic(bmp_2x2(2, sixteen_bytes), 'X')},
                                           BadBmp{"24 bits", bmp_2x2(2, sixteen_bytes, 24)},
                                           BadBmp{"bit fields", bmp_2x2(2, sixteen_bytes, 32, 3)},
                                           BadBmp{"pixels cut short", bmp_2x2(2, Bytes(12, 0))},
                                           BadBmp{"zero height", bmp_2x2(0, {})}));

struct BlendCase {
  Bytes straight;
  Bytes on_white;
};

void PrintTo(const BlendCase& c, std::ostream* out) {
  *out << "BGRA";
  for (const std::uint8_t channel : c.straight) *out << ' ' << static_cast<int>(channel);
}

class PictureOverWhite : public ::testing::TestWithParam<BlendCase> {};

TEST_P(PictureOverWhite, MixesEachPixelByItsAlpha) {
  const quorix::Picture pixel(1, 1, GetParam().straight);
  EXPECT_EQ(pixel.over_white(), GetParam().on_white);
}

// The expected values match c*a/255 + 255*(255-a)/255 with alpha set to 255: 100 at alpha 128
// gives (12800 + 32385)/255, about 177.
INSTANTIATE_TEST_SUITE_P(Alphas, PictureOverWhite,
                         ::testing::Values(BlendCase{{206, 160, 13, 255}, {206, 160, 13, 255}},
                                           // A transparent pixel shows white whatever colour it holds.
                                           BlendCase{{0, 0, 255, 0}, {255, 255, 255, 255}},
                                           BlendCase{{0, 0, 0, 181}, {74, 74, 74, 255}},
                                           BlendCase{{0, 100, 200, 128}, {127, 177, 227, 255}}));

quorix::Picture filled(int width, int height) {
  // The cast makes width*height*4 a size_t product.
  return quorix::Picture(width, height, Bytes(static_cast<std::size_t>(width) * height * 4, 0));
}

// Drawn for 4 x 2, made for 6 x 3 and 8 x 4.
quorix::Picture with_made_sizes() {
  quorix::Picture picture = filled(4, 2);
  // The made sizes are added largest first, out of size order.
  picture.add_made_size(filled(8, 4));
  picture.add_made_size(filled(6, 3));
  return picture;
}

struct ShownSize {
  const char* name;
  int width, height;
  int shown_width;
};

void PrintTo(const ShownSize& c, std::ostream* out) { *out << c.name; }

class PictureBestFor : public ::testing::TestWithParam<ShownSize> {};

TEST_P(PictureBestFor, TakesTheMadeSizeElseTheNearestToScale) {
  EXPECT_EQ(with_made_sizes().best_for(GetParam().width, GetParam().height).width(), GetParam().shown_width);
}

// 5 x 3 lies between 4 x 2 and 6 x 3, so 6 is shown. 12 x 6 is beyond every size, so the largest,
// 8, is shown. 2 x 1 is below every size, so the drawn 4 is shown.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureBestFor,
                         ::testing::Values(ShownSize{"drawn", 4, 2, 4}, ShownSize{"made", 6, 3, 6},
                                           ShownSize{"largest made", 8, 4, 8},
                                           ShownSize{"between: the next larger, scaled down", 5, 3, 6},
                                           ShownSize{"between larger ones", 7, 4, 8},
                                           ShownSize{"above all: the largest, scaled up", 12, 6, 8},
                                           ShownSize{"below all: the drawn one", 2, 1, 4}));

// The copy still finds its 6 x 3 size, and it differs from a bare 4 x 2 with the same pixels, so
// equality takes the made sizes into account.
TEST(Picture, CopyCarriesItsMadeSizes) {
  const quorix::Picture picture = with_made_sizes();
  const quorix::Picture copy = picture;
  EXPECT_EQ(copy.best_for(6, 3).width(), 6);
  EXPECT_EQ(copy, picture);
  EXPECT_NE(copy, filled(4, 2));
}

// A 2 x 2 picture needs 16 bytes, so 12 must throw.
TEST(Picture, RefusesPixelsOfTheWrongSize) { EXPECT_THROW(quorix::Picture(2, 2, Bytes(12, 0)), std::invalid_argument); }

}  // namespace
