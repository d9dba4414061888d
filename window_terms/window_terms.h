#pragma once
// The window's terms in which the run and the save change it; the window
// knows what each means in pixels and in the picture button's Tag.
namespace quorix {

// Full covers the prompt, the input line and the picture button's place;
// above_button leaves the picture button in view below the panel.
enum class LogPanelHeight { full, above_button };

// Kept in the picture button's Tag: a click starts the run or the save.
enum class PictureButtonMode { start = 1, save = 2 };

}  // namespace quorix
