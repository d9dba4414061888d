#pragma once
// The picture button's four pictures, baked into the program from resources/
// at build time: each as BMP files, the one drawn for 96 dpi first, then those
// made for larger display scales.
#include <cstdint>
#include <span>

namespace quorix {

using BmpFiles = std::span<const std::span<const std::uint8_t>>;

BmpFiles start_pressed_bmps();
BmpFiles start_released_bmps();
BmpFiles save_released_bmps();
BmpFiles save_pressed_bmps();

}  // namespace quorix
