#pragma once
// The program's window as a screen reader reads it from another process:
// MSAA objects found by a point on the screen, and what they say.
#include <windows.h>

#include <oleacc.h>

#include <optional>
#include <string>
#include <vector>

// COM on the driver's thread, as a screen reader has it.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
};

// An object and the child of it that was asked for, held until destroyed.
class HeldAccessible {
 public:
  HeldAccessible(IAccessible* object, VARIANT child) : object_(object), child_(child) {}
  HeldAccessible(HeldAccessible&& other) noexcept;
  ~HeldAccessible();
  HeldAccessible(const HeldAccessible&) = delete;
  HeldAccessible& operator=(const HeldAccessible&) = delete;

  // The failure code stays in `result` when a call fails.
  std::wstring name(HRESULT& result) const;
  std::wstring description(HRESULT& result) const;
  std::wstring default_action(HRESULT& result) const;
  long role(HRESULT& result) const;
  long state(HRESULT& result) const;
  HRESULT do_default_action() const;
  long child_id() const { return child_.vt == VT_I4 ? child_.lVal : -1; }

 private:
  IAccessible* object_;
  VARIANT child_;
};

// The WinEvents a screen reader hears from one window's client object, from
// another process; one listener at a time.
class EventListener {
 public:
  EventListener(DWORD process_id, HWND window);
  ~EventListener();
  EventListener(const EventListener&) = delete;
  EventListener& operator=(const EventListener&) = delete;

  // Lets the queued events arrive for a moment, then gives those about that
  // child, in order.
  std::vector<DWORD> events_of(long child);

 private:
  HWINEVENTHOOK hook_;
};
std::string event_names(const std::vector<DWORD>& events);

// AccessibleObjectFromPoint, as a screen reader follows the pointer.
std::optional<HeldAccessible> accessible_at(POINT screen_point, HRESULT& result);
std::string hresult_text(HRESULT result);
