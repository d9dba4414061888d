#pragma once
// The window's terms in which the run and the save change it; the window
// knows what each means in pixels and in the picture button's Tag.
namespace quorix {

// Full covers the prompt, the input line and the picture button's place;
// above_button leaves the picture button in view below the panel.
enum class LogPanelHeight { full, above_button };

// Why the run waits: the gap that keeps a limited API's pace between
// requests, or the pause before a failed try is asked again (a rate limit, a
// passing fault).
enum class RunWait { pace, retry };

// Which pending events a run lets the window handle: all of them once the
// input line and the picture button are hidden; before that only repaints
// and a close request, so that nothing can start a second run.
enum class EventScope { all, no_input };

// How a run that returns ends: with the whole list, or at its first page
// with the message that the reference is wrong.
enum class RunEnd { whole_list, first_page_failed };

// Kept in the picture button's Tag: a click starts the run or the save.
enum class PictureButtonMode { start = 1, save = 2 };

}  // namespace quorix
