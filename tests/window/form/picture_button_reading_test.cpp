/*
 * Follows one user's path through the picture button and reads it with read_picture_button after
 * each step. Each reading's name, description, pressed flag and shown flag are compared with one
 * of six fixed readings. The path goes through a right click, a left click that runs a one-page
 * fetch, a failed save, a cancelled dialog and a written file. An event queued before the run also
 * takes a reading while the run is under way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "text/utf16.h"
#include "window/form/picture_button_reading.h"

namespace {

using quorix::MouseButton;
using quorix::PictureButtonReading;
using quorix::read_picture_button;
using quorix::utf16_from_utf8;
using quorix::test_support::FormFixture;

// Builds an expected reading from UTF-8 literals, converted to the UTF-16 that the reading holds.
PictureButtonReading reading(const char* name, const char* description, bool pressed, bool shown) {
  return {utf16_from_utf8(name), utf16_from_utf8(description), pressed, shown};
}

const PictureButtonReading start = reading("Получить", "Начать процесс извлечения ID", false, true);
const PictureButtonReading start_held = reading("Получить", "Начать процесс извлечения ID", true, true);
// During the run the button is hidden but keeps its start name and description.
const PictureButtonReading running = reading("Получить", "Начать процесс извлечения ID", false, false);
const PictureButtonReading save = reading("Сохранить", "Сохранить результат", false, true);
const PictureButtonReading save_held = reading("Сохранить", "Сохранить результат", true, true);
// After the file is written, the button is hidden and has the start name again, but still the save
// description.
const PictureButtonReading done = reading("Получить", "Сохранить результат", false, false);

std::string describe(const PictureButtonReading& r) {
  return quorix::utf8_from_utf16(r.name) + " / " + quorix::utf8_from_utf16(r.description) +
         (r.pressed ? " / pressed" : "") + (r.shown ? " / shown" : " / hidden");
}

// One step of a user's road and how the button reads right after it.
struct Step {
  const char* what;
  std::function<void(FormFixture&)> act;
  PictureButtonReading after;
};

// The reading follows what the button shows, not its mode: the run hides the
// pressed start picture, a failed save leaves the pressed save picture shown,
// and the saved window keeps the start picture with the save hint.
TEST(PictureButtonReading, FollowsThePictureShownThroughARunAndTheSaves) {
  FormFixture window;
  window.type_input(u"club1");
  window.api->answers[0] = quorix::test_support::members_page(2, 1, 2);
  const auto missing_folder = std::filesystem::temp_directory_path() / "quorix-reading-missing" / "x.csv";
  const auto file = std::filesystem::temp_directory_path() / "quorix-reading-test.csv";
  PictureButtonReading during_run;
  const std::vector<Step> road = {
      {"at start", [](FormFixture&) {}, start},
      {"right button held", [](FormFixture& w) { w.form->picture_button_pressed(MouseButton::right, false); },
       start_held},
      {"right button released", [](FormFixture& w) { w.form->picture_button_released(MouseButton::right, true); },
       start},
      {"left button held", [](FormFixture& w) { w.form->picture_button_pressed(MouseButton::left, false); },
       start_held},
      {"left button released: the run",
       [&](FormFixture& w) {
         // Queued before the release, this event runs when the window processes events during the
         // run, so it captures the reading there; during_run is checked after the loop.
         w.screen.pending_events.push_back([&] { during_run = read_picture_button(*w.form); });
         w.form->picture_button_released(MouseButton::left, true);
       },
       save},
      {"save held", [](FormFixture& w) { w.form->picture_button_pressed(MouseButton::left, false); }, save_held},
      {"save fails",
       [&](FormFixture& w) {
         // The folder in this path does not exist, so writing fails and the pressed save picture
         // stays shown.
         w.screen.save_dialog_answers.push_back(missing_folder.u16string());
         w.form->picture_button_released(MouseButton::left, true);
       },
       save_held},
      {"dialog cancelled", [](FormFixture& w) { w.left_click(); }, save},
      {"file written",
       [&](FormFixture& w) {
         w.screen.save_dialog_answers.push_back(file.u16string());
         w.left_click();
       },
       done},
  };
  for (const Step& step : road) {
    step.act(window);
    // Each reading is checked right after its own step, and a mismatch prints the step's name and
    // what was read.
    EXPECT_EQ(read_picture_button(*window.form), step.after)
        << step.what << ": " << describe(read_picture_button(*window.form));
  }
  EXPECT_EQ(during_run, running) << describe(during_run);
  // Removes the file written in the last step; the missing folder was never created, so there is
  // nothing else to remove.
  std::filesystem::remove(file);
}

}  // namespace
