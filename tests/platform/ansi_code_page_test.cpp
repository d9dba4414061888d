// Runs against the built-in Windows-1251 table natively and against the
// system conversion under Wine, whose locale gives code page 1251.
#include "platform/ansi_code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace quorix {
namespace {

struct AnsiCase {
  const char* name;
  std::u16string units;
  std::string bytes;
};

void PrintTo(const AnsiCase& c, std::ostream* out) { *out << c.name; }

class ToAnsi : public testing::TestWithParam<AnsiCase> {};

TEST_P(ToAnsi, Bytes) { EXPECT_EQ(to_ansi(GetParam().units), GetParam().bytes); }

INSTANTIATE_TEST_SUITE_P(Characters, ToAnsi,
                         testing::Values(AnsiCase{"Empty", u"", ""}, AnsiCase{"Ascii", u"uid;A", "uid;A"},
                                         AnsiCase{"CyrillicA", u"\u0410", "\xC0"},
                                         AnsiCase{"CyrillicRange", u"\u0430\u044F\u0401\u0451", "\xE0\xFF\xA8\xB8"},
                                         AnsiCase{"Euro", u"\u20AC", "\x88"}, AnsiCase{"Numero", u"\u2116", "\xB9"},
                                         AnsiCase{"AccentedToBase", u"\u00E9\u00C7\u0161", "eCs"},
                                         AnsiCase{"FullwidthToAscii", u"\uFF21\uFF02\uFF3C", "A\"\\"},
                                         AnsiCase{"Replacement", u"\uFFFD", "?"},
                                         AnsiCase{"LoneSurrogates",
                                                  u"a\xD800"
                                                  u"b\xDC00",
                                                  "a?b?"},
                                         AnsiCase{"Chinese", u"\u4E2D", "?"}),
                         [](const testing::TestParamInfo<AnsiCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

TEST(AnsiCodePage, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  const std::u16string wide = from_ansi(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(wide[0xC0 - 1], u'\u0410');
  EXPECT_EQ(wide[0x88 - 1], u'\u20AC');
  EXPECT_EQ(to_ansi(wide), all);
}

bool is_delimiter_unit(unsigned unit) { return unit == u'"' || unit == u'\\'; }

// Hold under any code page. The table is there exactly when every unit
// converts to one byte, and then gives that byte, but "?" for a best fit
// that would forge a delimiter; the set names exactly those units.
TEST(SingleByteTable, GivesWhatToAnsiGivesEachUnitButNoForgedDelimiter) {
  const SingleByteTable* table = single_byte_table();
  bool one_byte_each = true;
  for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    const std::string bytes = to_ansi(std::u16string(1, static_cast<char16_t>(unit)));
    one_byte_each = one_byte_each && bytes.size() == 1;
    if (table && bytes.size() == 1) {
      const bool forged = is_page_text_delimiter(bytes[0]) && !is_delimiter_unit(unit);
      ASSERT_EQ((*table)[unit], forged ? '?' : bytes[0]) << "unit " << std::hex << unit;
    }
  }
  EXPECT_EQ(table != nullptr, one_byte_each);
}

TEST(SingleByteTable, DelimiterBestFitsAreTheUnitsThatForgeOne) {
  const UnitSet& forging = delimiter_best_fits();
  for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    const std::string bytes = to_ansi(std::u16string(1, static_cast<char16_t>(unit)));
    const bool forges = bytes.size() == 1 && is_page_text_delimiter(bytes[0]) && !is_delimiter_unit(unit);
    ASSERT_EQ(forging[unit], forges) << "unit " << std::hex << unit;
  }
}

// In code page 1251 the fullwidth forms of ASCII best-fit to ASCII: the
// letters keep it, the quote and the backslash give "?".
TEST(PageTextTable, FullwidthQuoteAndBackslashGiveTheDefaultCharacter) {
  const SingleByteTable* table = single_byte_table();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ((*table)[0xFF21], 'A');
  EXPECT_EQ((*table)[0xFF02], '?');
  EXPECT_EQ((*table)[0xFF3C], '?');
  EXPECT_EQ((*table)[u'"'], '"');
  EXPECT_EQ((*table)[u'\\'], '\\');
}

}  // namespace
}  // namespace quorix
