/*
 * Checks conversion between UTF-8 and UTF-16. Valid text maps character for character, and each
 * malformed byte, cut sequence, overlong form, encoded surrogate or zero byte becomes one U+FFFD.
 * Converting valid text there and back restores it, and a lone surrogate turns into the
 * replacement character's three UTF-8 bytes.
 */
#include "text/utf16.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
  const char* utf8;
  std::u16string utf16;
};

// Prints only the UTF-8 input, quoted by gtest, so a failing case is named by its bytes.
void PrintTo(const Utf8Case& c, std::ostream* out) { *out << ::testing::PrintToString(c.utf8); }

class Utf16Conversion : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf16Conversion, DecodesUtf8) { EXPECT_EQ(quorix::utf16_from_utf8(GetParam().utf8), GetParam().utf16); }

INSTANTIATE_TEST_SUITE_P(Texts, Utf16Conversion,
                         ::testing::Values(Utf8Case{"", u""}, Utf8Case{"Quorix", u"Quorix"},
                                           Utf8Case{"Сохранить результат", u"Сохранить результат"},
                                           Utf8Case{"\xF0\x9F\x98\x80", u"\U0001F600"},
                                           Utf8Case{"a\xFF"
                                                    "b",
                                                    u"a\uFFFDb"},
                                           Utf8Case{"\xD0", u"\uFFFD"}, Utf8Case{"\xC0\xAF", u"\uFFFD"},
                                           Utf8Case{"\xED\xA0\x80", u"\uFFFD"},
                                           // One fault, however many bytes it spans, as in the page text.
                                           Utf8Case{"a\x80\xBF\x80z", u"a\uFFFDz"},
                                           Utf8Case{"\xF0\x80\x80z", u"\uFFFDz"}));

// The string_view is given an explicit length of 3 so that the zero byte and the "b" after it are
// passed; a plain literal would end at the zero.
TEST(Utf16Conversion, ZeroByteIsAFault) {
  EXPECT_EQ(quorix::utf16_from_utf8(std::string_view("a\0b", 3)), u"a\uFFFDb");
}

TEST(Utf16Conversion, RoundTripsValidText) {
  const std::string text = "Вставьте  URL или ID группы: \xF0\x9F\x98\x80 €";
  EXPECT_EQ(quorix::utf8_from_utf16(quorix::utf16_from_utf8(text)), text);
}

TEST(Utf16Conversion, UnpairedSurrogateBecomesReplacement) {
  EXPECT_EQ(quorix::utf8_from_utf16(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace
