// The window on displays scaled above 100 %: started on one, and moved
// between displays of different scales. Every place and size follows the
// scale, the lettering grows with it, and the picture button shows the
// picture made for that scale, pixel for pixel.
#include "input.h"
#include "layout.h"
#include "main_window.h"
#include "scenarios.h"
#include "screen.h"
#include "text.h"
#include "user_actions.h"
#include "wait.h"
#include "windows_probe.h"

#include <cstring>

namespace {

std::uint32_t read_u32(const std::string& bytes, size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// One of the button's pictures made for a dpi (the artwork's BMP file), over
// the white window as the program mixes it.
Picture made_picture(Session& session, std::string_view name, int dpi) {
  std::string file_name(name);
  if (dpi != USER_DEFAULT_SCREEN_DPI) file_name.append("_").append(std::to_string(dpi * 100 / USER_DEFAULT_SCREEN_DPI));
  const std::wstring path = session.options().artwork_dir + L"\\" + wide(file_name + ".bmp");
  const std::string file = read_file_bytes(path);
  if (file.size() < 54 || file.compare(0, 2, "BM") != 0)
    session.stop("no button picture " + utf8(path) + " (run.sh --artwork)");
  const std::uint32_t offset = read_u32(file, 10);
  Picture picture;
  picture.width = static_cast<int>(read_u32(file, 18));
  picture.height = static_cast<int>(read_u32(file, 22));
  if (file.size() < offset + 4u * picture.width * picture.height) session.stop(utf8(path) + " is cut short");
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const auto* bgra = reinterpret_cast<const unsigned char*>(
          file.data() + offset + 4 * (static_cast<size_t>(picture.height - 1 - y) * picture.width + x));
      const auto over_white = [&](int c) {
        return static_cast<std::uint8_t>((bgra[c] * bgra[3] + 255 * (255 - bgra[3]) + 127) / 255);
      };
      picture.pixels.push_back({over_white(2), over_white(1), over_white(0)});
    }
  return picture;
}

// How many of the button's pixels on the screen differ from the picture.
long long differing_pixels(const Program& program, const Picture& expected) {
  const RECT button = program.scaled(layout::button);
  const POINT origin = program.screen_point({button.left, button.top});
  const Picture shown = capture_screen({origin.x, origin.y, origin.x + width_of(button), origin.y + height_of(button)});
  if (shown.width != expected.width || shown.height != expected.height)
    return static_cast<long long>(expected.pixels.size());
  long long differing = 0;
  for (size_t i = 0; i < shown.pixels.size(); ++i) {
    const Rgb a = shown.pixels[i];
    const Rgb b = expected.pixels[i];
    differing += a.red != b.red || a.green != b.green || a.blue != b.blue;
  }
  return differing;
}

void check_made_picture(Session& session, const Program& program, std::string_view name) {
  const Picture expected = made_picture(session, name, program.dpi());
  long long differing = 0;
  wait_until([&] { return (differing = differing_pixels(program, expected)) == 0; }, 3000);
  session.check_number(
      differing, 0,
      "pixels of the button unlike " + std::string(name) + " made for " + std::to_string(program.dpi()) + " dpi");
}

// The height and width of the prompt's ink as the screen shows it now.
SIZE prompt_ink_now(const Program& program) {
  const RECT label = program.scaled(layout::label1);
  const POINT origin = program.screen_point({label.left, label.top});
  const Picture picture = capture_screen({origin.x, origin.y, origin.x + width_of(label), origin.y + height_of(label)});
  int top = picture.height, bottom = -1, left = picture.width, right = -1;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.at(x, y).red < 128) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  return bottom < 0 ? SIZE{0, 0} : SIZE{right - left + 1, bottom - top + 1};
}

// The lettering's size once the window has settled: a freshly shown or moved
// window may still be painting, so two readings in a row must agree.
SIZE prompt_ink(const Program& program) {
  SIZE last = prompt_ink_now(program);
  wait_until(
      [&] {
        Sleep(50);
        const SIZE now = prompt_ink_now(program);
        const bool settled = now.cx == last.cx && now.cy == last.cy && now.cx > 0;
        last = now;
        return settled;
      },
      3000);
  return last;
}

void check_places(Session& session, const Program& program, bool at_start) {
  const std::string at = " at " + std::to_string(program.dpi()) + " dpi";
  const RECT client = client_rect_of(program.window());
  session.check(width_of(client) == program.scaled(layout::client_width) &&
                    height_of(client) == program.scaled(layout::client_height),
                "client area " + describe(client) + at);
  if (at_start) {
    session.check(label1(program).has_value(), "no prompt at " + describe(program.scaled(layout::label1)) + at);
    session.check(edit1(program).has_value(), "no input line at " + describe(program.scaled(layout::edit1)) + at);
  }
  session.check(memo1(program).has_value(), "no response buffer at " + describe(program.scaled(layout::memo1)) + at);
}

// Tells the program its window is now on a display of that resolution, as
// the system does: WM_DPICHANGED with the suggested window rectangle, which
// must lie in the program's own memory.
void move_to_display(Session& session, Program& program, int dpi) {
  RECT suggested{};
  GetWindowRect(program.window(), &suggested);
  void* remote = VirtualAllocEx(program.process(), nullptr, sizeof suggested, MEM_COMMIT, PAGE_READWRITE);
  if (!remote || !WriteProcessMemory(program.process(), remote, &suggested, sizeof suggested, nullptr))
    session.stop("cannot hand the program a rectangle, error " + std::to_string(GetLastError()));
  DWORD_PTR result = 0;
  SendMessageTimeoutW(program.window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote),
                      SMTO_ABORTIFHUNG, 5000, &result);
  VirtualFreeEx(program.process(), remote, 0, MEM_RELEASE);
  program.moved_to_dpi(dpi);
}

}  // namespace

// On a display of the system's resolution (run.sh --dpi 144): places, the
// prompt's size, the made pictures, and hit-testing at the scaled size.
void scaled_window(Session& session) {
  Program program(session);
  const std::string at = " at " + std::to_string(program.dpi()) + " dpi";
  check_places(session, program, true);
  check_arrangement(session, program, Arrangement::start);
  const SIZE ink = prompt_ink(program);
  // Tahoma 8 pt: its capitals and descenders span 10 pixels at 96 dpi, the
  // prompt about 150.
  session.check(ink.cy >= program.scaled(10) - 1 && ink.cx >= program.scaled(150),
                "the prompt's lettering is " + std::to_string(ink.cx) + "x" + std::to_string(ink.cy) + at);
  check_made_picture(session, program, "start_released");
  session.screenshot_window("Start", program.window());

  type_reference(session, program, "2500");
  // Near the far corner, which lies outside the button's place at 96 dpi.
  const RECT button = program.scaled(layout::button);
  const POINT corner = program.screen_point({button.right - 4, button.bottom - 4});
  mouse_move(corner);
  mouse_down(MouseButton::left);
  check_made_picture(session, program, "start_pressed");
  session.screenshot_window("Pressed", program.window());
  mouse_up(MouseButton::left);
  if (!wait_log_line(program, texts::run_done))
    session.stop("a click near the button's far corner started no run" + at);
  check_arrangement(session, program, Arrangement::result_ready);
  check_places(session, program, false);
  check_made_picture(session, program, "save_released");
  session.screenshot_window("ResultReady", program.window());
}

// On a 96-dpi system: the window moved to displays at 150, 125 and 200 % and
// back, at the start and with the log panel shown.
void display_scale_changes(Session& session) {
  Program program(session);
  const SIZE ink_at_96 = prompt_ink(program);
  for (const int dpi : {144, 120, 192, 96}) {
    move_to_display(session, program, dpi);
    const std::string at = " at " + std::to_string(dpi) + " dpi";
    check_places(session, program, true);
    check_arrangement(session, program, Arrangement::start);
    check_made_picture(session, program, "start_released");
    const SIZE ink = prompt_ink(program);
    session.check(std::abs(ink.cy - program.scaled(ink_at_96.cy)) <= program.scaled(2) &&
                      std::abs(ink.cx - program.scaled(ink_at_96.cx)) <= program.scaled(ink_at_96.cx) / 8,
                  "the prompt's lettering is " + std::to_string(ink.cx) + "x" + std::to_string(ink.cy) + at + ", " +
                      std::to_string(ink_at_96.cx) + "x" + std::to_string(ink_at_96.cy) + " at 96 dpi");
    session.screenshot_window("Start-" + std::to_string(dpi), program.window());
  }

  move_to_display(session, program, 144);
  run_to_result_ready(session, program, "2500");
  check_arrangement(session, program, Arrangement::result_ready);
  check_made_picture(session, program, "save_released");
  session.screenshot_window("ResultReady-144", program.window());
  move_to_display(session, program, 96);
  check_arrangement(session, program, Arrangement::result_ready);
  check_places(session, program, false);
  check_made_picture(session, program, "save_released");
  session.screenshot_window("ResultReady-96", program.window());
}
