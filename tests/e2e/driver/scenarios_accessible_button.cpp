// The picture button as a screen reader meets it from another process: found
// under the pointer, read in both modes, pressed to run and to save, and an
// object held after the program has gone that fails without harm.
#include "accessible.h"
#include "input.h"
#include "layout.h"
#include "main_window.h"
#include "scenarios.h"
#include "text.h"
#include "user_actions.h"
#include "wait.h"
#include "windows_probe.h"

#include <vector>

namespace {

constexpr std::string_view press_action = "Нажать";

struct Expected {
  std::string_view name;
  std::string_view description;
  bool pressed;
  bool available;
};

void check_button(Session& session, const HeldAccessible& button, const std::string& when, const Expected& expected) {
  HRESULT result = S_OK;
  const std::wstring name = button.name(result);
  if (session.check(result == S_OK, when + ": name fails with " + hresult_text(result)))
    session.check_text(name, expected.name, when + ": name");
  const std::wstring description = button.description(result);
  if (session.check(result == S_OK, when + ": description fails with " + hresult_text(result)))
    session.check_text(description, expected.description, when + ": description");
  session.check_number(button.role(result), ROLE_SYSTEM_PUSHBUTTON, when + ": role");
  const std::wstring action = button.default_action(result);
  if (session.check(result == S_OK, when + ": default action fails with " + hresult_text(result)))
    session.check_text(action, press_action, when + ": default action");
  const long state = button.state(result);
  if (!session.check(result == S_OK, when + ": state fails with " + hresult_text(result))) return;
  session.check(((state & STATE_SYSTEM_PRESSED) != 0) == expected.pressed,
                when + ": pressed state wrong in " + hresult_text(state));
  session.check(((state & STATE_SYSTEM_UNAVAILABLE) == 0) == expected.available,
                when + ": unavailable state wrong in " + hresult_text(state));
  session.check((state & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED)) == 0,
                when + ": the button offers the keyboard focus: " + hresult_text(state));
}

HeldAccessible button_at(Session& session, POINT point, const std::string& when) {
  HRESULT result = S_OK;
  auto found = accessible_at(point, result);
  if (!found) session.stop(when + ": no accessible object at the button's centre: " + hresult_text(result));
  return std::move(*found);
}

// What a call on an object whose program has gone may answer: the object
// is cut off or the server is gone, never a success nor a crash.
bool fails_cleanly(HRESULT result) {
  return result == RPC_E_DISCONNECTED || result == E_FAIL || result == RPC_E_SERVER_DIED ||
         result == RPC_E_SERVER_DIED_DNE || result == CO_E_OBJNOTCONNECTED ||
         result == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
}

}  // namespace

void accessible_button(Session& session) {
  const std::string group = session.options().argument.empty() ? "2500" : utf8(session.options().argument);
  ComApartment com;
  Program program(session);
  const POINT centre = program.screen_point(program.scaled(layout::button_centre));
  const Expected start{"Получить", texts::start_hint, false, true};
  const Expected save{"Сохранить", texts::save_hint, false, true};

  HeldAccessible button = button_at(session, centre, "at start");
  check_button(session, button, "at start", start);
  type_reference(session, program, group);
  EventListener listener(program.process_id(), program.window());

  mouse_move(centre);
  mouse_down(MouseButton::left);
  if (wait_button(program, shows_pressed))
    check_button(session, button, "held down", {start.name, start.description, true, true});
  mouse_move(program.screen_point(program.scaled(POINT{layout::button.right + 40, layout::button.bottom + 30})));
  mouse_up(MouseButton::left);
  wait_button(program, shows_released);
  check_button(session, button, "released outside", start);

  // The press comes back before the run has read its pages; the window's
  // event loop then runs it as it runs a click.
  session.check(button.do_default_action() == S_OK, "the press in start mode failed");
  session.check(!log_has_line(program, texts::run_done), "the press returned only after the whole run");
  if (!wait_log_line(program, texts::run_done)) session.stop("the press in start mode started no run that finished");
  if (!wait_button(program, shows_released)) session.stop("no save-mode button after the run");
  check_arrangement(session, program, Arrangement::result_ready);
  check_button(session, button, "held object in save mode", save);
  const HeldAccessible found_again = button_at(session, centre, "in save mode");
  session.check_number(found_again.child_id(), button.child_id(), "the button's child id in save mode");
  check_button(session, found_again, "in save mode", save);
  // Held and let go outside, then pressed through the object: the run hides
  // the button and shows it again with the save mode's word and hint.
  const std::vector<DWORD> told = {EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_STATECHANGE,
                                   EVENT_OBJECT_HIDE,        EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE,
                                   EVENT_OBJECT_NAMECHANGE,  EVENT_OBJECT_SHOW,        EVENT_OBJECT_STATECHANGE};
  const std::vector<DWORD> heard = listener.events_of(button.child_id());
  session.check(heard == told, "events about the button:" + event_names(heard) + "; expected" + event_names(told));

  session.check(button.do_default_action() == S_OK, "the press in save mode failed");
  const auto dialog = wait_save_dialog(program.process_id());
  if (!dialog) session.stop("the press in save mode opened no save dialog");
  // The click step holds the pressed picture while the save dialog holds the
  // window: no second press gets through.
  check_button(session, button, "behind the save dialog", {save.name, save.description, true, false});
  session.check(FAILED(button.do_default_action()), "a press behind the save dialog succeeded");
  const std::wstring path = session.work_path("pressed by a screen reader.csv");
  if (!save_as(*dialog, path)) session.stop("the save dialog did not close");
  if (!wait_log_line(program, texts::work_over)) session.stop("the save did not finish");
  check_file(session, path, group);
  session.check_number(static_cast<long long>(top_level_windows(program.process_id(), L"#32770").size()), 0,
                       "dialogs left after the save");

  // Hidden for good: still named, but neither shown nor to be pressed.
  check_button(session, button, "after the save", {start.name, save.description, false, false});
  HRESULT result = S_OK;
  session.check((button.state(result) & STATE_SYSTEM_INVISIBLE) != 0, "the hidden button is not invisible");
  session.check(FAILED(button.do_default_action()), "the hidden button could be pressed");
  if (const auto under = accessible_at(centre, result))
    session.check(under->role(result) != ROLE_SYSTEM_PUSHBUTTON, "the hidden button is still found under the pointer");

  PostMessageW(program.window(), WM_CLOSE, 0, 0);
  const auto exit_code = program.wait_exit(10000);
  if (session.check(exit_code.has_value(), "the program did not end on WM_CLOSE"))
    session.check_number(*exit_code, 0, "exit code");
  button.name(result);
  session.check(fails_cleanly(result), "the name of an object held after the program ended: " + hresult_text(result));
  result = button.do_default_action();
  session.check(fails_cleanly(result), "a press of an object held after the program ended: " + hresult_text(result));
}
