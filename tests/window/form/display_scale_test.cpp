/*
 * Checks scaled_length, which scales a length given at 96 dpi by dpi / 96 and rounds halves away
 * from zero. The cases cover positive lengths, zero and negative font heights. For example, 110 at
 * 120 dpi is 137.5, which becomes 138, and -11 at 144 dpi is -16.5, which becomes -17.
 */
#include "window/form/display_scale.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ScaleCase {
  int length;
  int dpi;
  int scaled;
};

// Names a failing case by its length and dpi in gtest's output.
void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.length << " at " << c.dpi << " dpi"; }

class DisplayScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(DisplayScale, ScalesFrom96DpiRoundingHalvesAwayFromZero) {
  EXPECT_EQ(quorix::scaled_length(GetParam().length, GetParam().dpi), GetParam().scaled);
}

INSTANTIATE_TEST_SUITE_P(Lengths, DisplayScale,
                         testing::Values(ScaleCase{282, 96, 282},    // as defined
                                         ScaleCase{0, 192, 0},       //
                                         ScaleCase{282, 144, 423},   // exact
                                         ScaleCase{110, 120, 138},   // 137.5 up
                                         ScaleCase{21, 144, 32},     // 31.5 up
                                         ScaleCase{13, 120, 16},     // 16.25 down
                                         ScaleCase{75, 168, 131},    // 131.25 down
                                         ScaleCase{1, 72, 1},        // 0.75 up, below 96 dpi
                                         ScaleCase{-11, 144, -17},   // a font height: -16.5 away from zero
                                         ScaleCase{-11, 120, -14},   // -13.75
                                         ScaleCase{-13, 120, -16}),  // -16.25
                         [](const testing::TestParamInfo<ScaleCase>& case_info) {
                           const ScaleCase& c = case_info.param;
                           // Test names may hold only letters, digits and underscores, so a
                           // negative length is spelled with Minus: -11 at 144 dpi becomes
                           // Minus11At144.
                           return (c.length < 0 ? "Minus" + std::to_string(-c.length) : std::to_string(c.length)) +
                                  "At" + std::to_string(c.dpi);
                         });

}  // namespace
