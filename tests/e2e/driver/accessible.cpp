#include "accessible.h"

#include <cstdio>
#include <utility>

namespace {

std::wstring taken(BSTR text) {
  std::wstring value = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
  SysFreeString(text);
  return value;
}

long number(const VARIANT& value) { return value.vt == VT_I4 ? value.lVal : -1; }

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

std::optional<HeldAccessible> accessible_at(POINT screen_point, HRESULT& result) {
  IAccessible* object = nullptr;
  VARIANT child;
  VariantInit(&child);
  result = AccessibleObjectFromPoint(screen_point, &object, &child);
  if (FAILED(result) || !object) return std::nullopt;
  return HeldAccessible(object, child);
}

std::string hresult_text(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}
