// With QUORIX_TEST_WORD_BLOCKS=1 a test program runs on the word-at-a-time
// fallback, as on a processor without SSE2, whatever this one has: the same
// tables then test both ways of reading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "text/byte_blocks.h"

namespace {

class WordBlocks : public testing::Environment {
 public:
  void SetUp() override {
    const char* choice = std::getenv("QUORIX_TEST_WORD_BLOCKS");
    if (choice && std::string_view(choice) == "1") quorix::use_sse2 = false;
  }
};

// Set up after every static variable, the processor's own choice included.
const testing::Environment* const word_blocks = testing::AddGlobalTestEnvironment(new WordBlocks);

}  // namespace
