#include "text/byte_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace quorix {
namespace {

// Texts of every length around the blocks (eight and sixteen bytes), with
// the sought bytes at every place and in runs, searched from every start,
// against the library's own search.
class ByteSearch : public testing::TestWithParam<std::string> {};

std::string text_of_length(std::size_t length, std::size_t seed) {
  static constexpr std::string_view alphabet = "ab\"\r\n:,";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += alphabet[(i * 7 + seed * 3 + i / 5) % alphabet.size()];
  return text;
}

TEST_P(ByteSearch, FindsWhatTheLibraryFinds) {
  const std::string& needle = GetParam();
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t seed = 0; seed < 7; ++seed) {
      const std::string text = text_of_length(length, seed);
      for (std::size_t from = 0; from <= length + 2; ++from) {
        const std::string_view view(text);
        ASSERT_EQ(find_text(view, needle, from), view.find(needle, from)) << "text \"" << text << "\" from " << from;
        if (needle.size() == 1) {
          ASSERT_EQ(find_byte(view, needle[0], from), view.find(needle[0], from))
              << "text \"" << text << "\" from " << from;
        }
      }
      if (!needle.empty()) {
        std::size_t count = 0;
        for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
        ASSERT_EQ(count_text(text, needle), count) << "text \"" << text << "\"";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Needles, ByteSearch,
                         testing::Values("", "a", "\"", "\n", "x", "\r\n", "ab", "aa", "a\"", "ab\"\r", ":,a",
                                         "b\"\r\n:,ab", "ab\"\r\n:,ab\"", "\"\"\"\"\"\"\"\"\"\""));

// The word-at-a-time fallback runs only when asked for (see
// tests/support/word_blocks.cpp); otherwise the processor chooses.
TEST(ByteBlocks, AreTheProcessorsChoiceUnlessTheFallbackIsAskedFor) {
  const char* choice = std::getenv("QUORIX_TEST_WORD_BLOCKS");
  const bool fallback = choice && std::string_view(choice) == "1";
  EXPECT_EQ(use_sse2, !fallback && sse2_present());
#if defined(__x86_64__)
  EXPECT_TRUE(sse2_present()) << "every 64-bit x86 processor has SSE2";
#endif
}

// The first and last bytes pick the places; every byte between must count
// too, whatever the needle's length against the words it is compared in.
TEST(ByteSearch, ANeedleWithOneByteOtherIsNotFound) {
  for (std::size_t length = 3; length <= 24; ++length) {
    std::string needle;
    for (std::size_t i = 0; i < length; ++i) needle += static_cast<char>('a' + i);
    for (std::size_t other = 1; other + 1 < length; ++other) {
      std::string text = "--" + needle + "--";
      text[2 + other] = '#';
      ASSERT_EQ(find_text(text, needle, 0), std::string_view::npos) << "length " << length << ", byte " << other;
      text[2 + other] = needle[other];
      ASSERT_EQ(find_text(text, needle, 0), 2u) << "length " << length;
    }
  }
}

TEST(ByteSearch, HighAndZeroBytesAreBytesLikeAnyOther) {
  using namespace std::string_literals;
  const std::string text =
      "\xC0\xFF\x80\x7F\xE0\xFF\x80\x7F\x01\x00\xFF\x80"
      "\x7F\x80"s;
  EXPECT_EQ(find_byte(text, '\x80', 3), 6u);
  EXPECT_EQ(find_text(text, "\xFF\x80\x7F\x80", 0), 10u);
  EXPECT_EQ(find_byte(text, '\0', 0), 9u);
  EXPECT_EQ(find_byte(text, '\x01', 9), std::string_view::npos);
}

}  // namespace
}  // namespace quorix
