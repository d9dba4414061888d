/*
 * Reads the program's window through MSAA from the driver. Objects found at a screen point are
 * held with their child id and asked for their texts, role and state. An out-of-context WinEvent
 * hook appends one window's client-object events to a file-wide list, which `events_of` filters
 * after pumping this thread's messages.
 */
#include "accessible.h"

#include <cstdio>
#include <utility>

namespace {

// Takes ownership of the BSTR: it copies the full length, embedded nulls included, then frees it.
// A null text gives an empty string.
std::wstring taken(BSTR text) {
  std::wstring value = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
  SysFreeString(text);
  return value;
}

// -1 stands for any answer that is not a 32-bit integer, such as the VT_EMPTY left by VariantInit
// when the call fails.
long number(const VARIANT& value) { return value.vt == VT_I4 ? value.lVal : -1; }

struct HeardEvent {
  DWORD event;
  long child;
};
HWND listened_window = nullptr;
std::vector<HeardEvent> heard;

// Only the listened window's client object counts. The child id is kept so `events_of` can pick
// out one child's events.
void CALLBACK hear(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (window == listened_window && object == OBJID_CLIENT) heard.push_back({event, child});
}

// Out-of-context events arrive as messages to this thread.
void let_events_arrive(DWORD duration_ms) {
  const ULONGLONG deadline = GetTickCount64() + duration_ms;
  while (GetTickCount64() < deadline) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
}

}  // namespace

ComApartment::ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

ComApartment::~ComApartment() { CoUninitialize(); }

HeldAccessible::HeldAccessible(HeldAccessible&& other) noexcept
    : object_(std::exchange(other.object_, nullptr)), child_(other.child_) {}

HeldAccessible::~HeldAccessible() {
  if (object_) object_->Release();
}

std::wstring HeldAccessible::name(HRESULT& result) const {
  BSTR text = nullptr;
  result = object_->get_accName(child_, &text);
  return taken(text);
}

std::wstring HeldAccessible::description(HRESULT& result) const {
  BSTR text = nullptr;
  result = object_->get_accDescription(child_, &text);
  return taken(text);
}

std::wstring HeldAccessible::default_action(HRESULT& result) const {
  BSTR text = nullptr;
  result = object_->get_accDefaultAction(child_, &text);
  return taken(text);
}

long HeldAccessible::role(HRESULT& result) const {
  VARIANT value;
  VariantInit(&value);
  result = object_->get_accRole(child_, &value);
  return number(value);
}

long HeldAccessible::state(HRESULT& result) const {
  VARIANT value;
  VariantInit(&value);
  result = object_->get_accState(child_, &value);
  return number(value);
}

HRESULT HeldAccessible::do_default_action() const { return object_->accDoDefaultAction(child_); }

EventListener::EventListener(DWORD process_id, HWND window)
    : hook_(SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr, hear, process_id, 0,
                            WINEVENT_OUTOFCONTEXT)) {
  // The callback reads these file-wide values, so a new listener replaces the window and drops
  // whatever the last one heard.
  listened_window = window;
  heard.clear();
}

EventListener::~EventListener() {
  if (hook_) UnhookWinEvent(hook_);
  listened_window = nullptr;
}

std::vector<DWORD> EventListener::events_of(long child) {
  // A fixed 300 ms pump. Nothing is removed from the list, so a later call returns these events
  // again.
  let_events_arrive(300);
  std::vector<DWORD> events;
  for (const HeardEvent& event : heard)
    if (event.child == child) events.push_back(event.event);
  return events;
}

std::string event_names(const std::vector<DWORD>& events) {
  std::string names;
  for (const DWORD event : events) {
    switch (event) {
      case EVENT_OBJECT_SHOW:
        names += " show";
        break;
      case EVENT_OBJECT_HIDE:
        names += " hide";
        break;
      case EVENT_OBJECT_STATECHANGE:
        names += " state";
        break;
      case EVENT_OBJECT_NAMECHANGE:
        names += " name";
        break;
      case EVENT_OBJECT_DESCRIPTIONCHANGE:
        names += " description";
        break;
      default:
        // Any other id in the hooked range is printed as a hex number through the HRESULT
        // formatter.
        names.append(" ").append(hresult_text(static_cast<HRESULT>(event)));
    }
  }
  return names.empty() ? " none" : names;
}

std::optional<HeldAccessible> accessible_at(POINT screen_point, HRESULT& result) {
  IAccessible* object = nullptr;
  VARIANT child;
  VariantInit(&child);
  result = AccessibleObjectFromPoint(screen_point, &object, &child);
  // A success that gives no object still counts as not found, and `result` keeps the call's code.
  if (FAILED(result) || !object) return std::nullopt;
  return HeldAccessible(object, child);
}

std::string hresult_text(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}
