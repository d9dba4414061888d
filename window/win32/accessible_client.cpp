/*
 * Wraps the system's standard IAccessible for the window's client area: calls about the area
 * itself and its native children go to that object, and one more child, the picture button, is
 * answered here, its id one past the standard child count. Every call first checks alive(), so
 * after disconnect or once the window is gone, calls fail with E_FAIL. The button's name,
 * description and state come from a fresh read_picture_button at each call; button_changed
 * compares a new reading with told_ and raises WinEvents only for what differs. The default action
 * posts press_message instead of pressing inside the call. The creator gets the first reference,
 * and the last Release deletes the object and releases the standard one.
 */
#include "window/win32/accessible_client.h"

#include <string>

#include "window/form/form1.h"
#include "window/form/picture_button_reading.h"
#include "window/win32/window_text.h"

namespace quorix {
namespace {

// The name returned as the button's default action.
constexpr wchar_t press_action[] = L"Нажать";

// Out values are set before anything can fail: a marshalled call carries
// them back whatever it answers.
void set_empty(VARIANT* value) { value->vt = VT_EMPTY; }

void set_number(VARIANT* value, long number) {
  value->vt = VT_I4;
  value->lVal = number;
}

// The length is passed, so the BSTR takes the UTF-16 size, not a terminator; a null result
// (allocation failed) becomes E_OUTOFMEMORY in the callers.
BSTR text(const std::u16string& value) { return SysAllocStringLen(wide(value), static_cast<UINT>(value.size())); }

// CHILDID_SELF addresses the client object itself, not one of its children.
bool is_self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

}  // namespace

// The reference CreateStdAccessibleObject hands back passes to the new object, which releases it
// in its destructor.
AccessibleClient* AccessibleClient::create(HWND window, const ::TForm1& form, const Scale& scale, UINT press_message) {
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard))) ||
      !standard)
    return nullptr;
  return new AccessibleClient(window, form, scale, press_message, standard);
}

// told_ starts as the reading at creation, so the first button_changed reports only later changes.
AccessibleClient::AccessibleClient(HWND window, const ::TForm1& form, const Scale& scale, UINT press_message,
                                   IAccessible* standard)
    : window_(window),
      form_(&form),
      scale_(scale),
      press_message_(press_message),
      standard_(standard),
      told_(read_picture_button(form)) {}

AccessibleClient::~AccessibleClient() { standard_->Release(); }

// form_ is cleared first, so every call from then on fails through alive(); local holders keep the
// object until their Release.
void AccessibleClient::disconnect() {
  form_ = nullptr;
  CoDisconnectObject(static_cast<IAccessible*>(this), 0);
}

void AccessibleClient::button_changed() {
  if (!alive()) return;
  const PictureButtonReading now = read_picture_button(*form_);
  const LONG id = button_id();
  const auto tell = [&](DWORD event) { NotifyWinEvent(event, window_, OBJID_CLIENT, id); };
  // Hiding a held-down button, for example, raises HIDE and then STATECHANGE; a show or hide
  // always raises a state change too, since get_accState reports it as STATE_SYSTEM_INVISIBLE.
  if (now.shown != told_.shown) tell(now.shown ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE);
  if (now.name != told_.name) tell(EVENT_OBJECT_NAMECHANGE);
  if (now.description != told_.description) tell(EVENT_OBJECT_DESCRIPTIONCHANGE);
  if (now.pressed != told_.pressed || now.shown != told_.shown) tell(EVENT_OBJECT_STATECHANGE);
  told_ = now;
}

bool AccessibleClient::alive() const { return form_ && IsWindow(window_); }

// With three native children the button is child 4; a failed count makes it child 1. The count is
// asked again on every call.
long AccessibleClient::button_id() const {
  long count = 0;
  if (FAILED(standard_->get_accChildCount(&count))) count = 0;
  return count + 1;
}

bool AccessibleClient::is_button(const VARIANT& child) const { return child.vt == VT_I4 && child.lVal == button_id(); }

// The form's bounds pass through scale_, then MapWindowPoints turns the two corners from window_'s
// client coordinates into the screen coordinates that accLocation and accHitTest use.
RECT AccessibleClient::button_rect() const {
  RECT r = scale_(form_->Image1.bounds());
  MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// What a user's click needs: the button shown, the window taking input
// (no message box or save dialog in front of it).
bool AccessibleClient::takes_press() const { return form_->Image1.visible() && IsWindowEnabled(window_); }

// All three interfaces are the same pointer; each success adds a reference the caller must
// release.
HRESULT AccessibleClient::QueryInterface(REFIID interface_id, void** object) {
  if (!object) return E_POINTER;
  if (interface_id == IID_IUnknown || interface_id == IID_IDispatch || interface_id == IID_IAccessible) {
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG AccessibleClient::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG AccessibleClient::Release() {
  const LONG left = InterlockedDecrement(&references_);
  // left, not references_, decides, because the member is gone after delete.
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// Assistive technology calls IAccessible directly; no type library is offered.
HRESULT AccessibleClient::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT AccessibleClient::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT AccessibleClient::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT AccessibleClient::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

HRESULT AccessibleClient::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  if (!alive()) return E_FAIL;
  return standard_->get_accParent(parent);
}

HRESULT AccessibleClient::get_accChildCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  // The standard children plus the button.
  if (!alive()) return E_FAIL;
  *count = button_id();
  return S_OK;
}

// The button is a simple element: it has no object of its own.
HRESULT AccessibleClient::get_accChild(VARIANT child, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!alive()) return E_FAIL;
  // S_FALSE with a null object tells the client the button is a simple element, addressed through
  // this object by its id.
  if (is_button(child)) return S_FALSE;
  return standard_->get_accChild(child, object);
}

HRESULT AccessibleClient::get_accName(VARIANT child, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (!alive()) return E_FAIL;
  if (!is_button(child)) return standard_->get_accName(child, name);
  *name = text(read_picture_button(*form_).name);
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT AccessibleClient::get_accValue(VARIANT child, BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (!alive()) return E_FAIL;
  // The button has no value to report.
  if (is_button(child)) return DISP_E_MEMBERNOTFOUND;
  return standard_->get_accValue(child, value);
}

HRESULT AccessibleClient::get_accDescription(VARIANT child, BSTR* description) {
  if (!description) return E_POINTER;
  *description = nullptr;
  if (!alive()) return E_FAIL;
  if (!is_button(child)) return standard_->get_accDescription(child, description);
  *description = text(read_picture_button(*form_).description);
  return *description ? S_OK : E_OUTOFMEMORY;
}

HRESULT AccessibleClient::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  set_empty(role);
  if (!alive()) return E_FAIL;
  if (!is_button(child)) return standard_->get_accRole(child, role);
  set_number(role, ROLE_SYSTEM_PUSHBUTTON);
  return S_OK;
}

// Never focusable: the button takes no keyboard focus.
HRESULT AccessibleClient::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  set_empty(state);
  if (!alive()) return E_FAIL;
  if (!is_button(child)) return standard_->get_accState(child, state);
  const PictureButtonReading button = read_picture_button(*form_);
  // Held down while a message box is up, for example, gives STATE_SYSTEM_PRESSED |
  // STATE_SYSTEM_UNAVAILABLE.
  long flags = 0;
  if (button.pressed) flags |= STATE_SYSTEM_PRESSED;
  if (!button.shown) flags |= STATE_SYSTEM_INVISIBLE;
  if (!takes_press()) flags |= STATE_SYSTEM_UNAVAILABLE;
  set_number(state, flags);
  return S_OK;
}

HRESULT AccessibleClient::get_accHelp(VARIANT child, BSTR* help) {
  if (!help) return E_POINTER;
  *help = nullptr;
  if (!alive()) return E_FAIL;
  // The button has no help text.
  if (is_button(child)) return S_FALSE;
  return standard_->get_accHelp(child, help);
}

HRESULT AccessibleClient::get_accHelpTopic(BSTR* help_file, VARIANT child, long* topic) {
  if (!help_file || !topic) return E_POINTER;
  *help_file = nullptr;
  *topic = 0;
  if (!alive()) return E_FAIL;
  if (is_button(child)) return S_FALSE;
  return standard_->get_accHelpTopic(help_file, child, topic);
}

// No key presses the button.
HRESULT AccessibleClient::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  if (!shortcut) return E_POINTER;
  *shortcut = nullptr;
  if (!alive()) return E_FAIL;
  if (is_button(child)) return S_FALSE;
  return standard_->get_accKeyboardShortcut(child, shortcut);
}

HRESULT AccessibleClient::get_accFocus(VARIANT* child) {
  if (!child) return E_POINTER;
  set_empty(child);
  if (!alive()) return E_FAIL;
  return standard_->get_accFocus(child);
}

HRESULT AccessibleClient::get_accSelection(VARIANT* children) {
  if (!children) return E_POINTER;
  set_empty(children);
  if (!alive()) return E_FAIL;
  return standard_->get_accSelection(children);
}

HRESULT AccessibleClient::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (!action) return E_POINTER;
  *action = nullptr;
  if (!alive()) return E_FAIL;
  if (!is_button(child)) return standard_->get_accDefaultAction(child, action);
  *action = SysAllocString(press_action);
  return *action ? S_OK : E_OUTOFMEMORY;
}

// Neither focus nor selection can be given to the button.
HRESULT AccessibleClient::accSelect(long flags, VARIANT child) {
  if (!alive()) return E_FAIL;
  if (is_button(child)) return DISP_E_MEMBERNOTFOUND;
  return standard_->accSelect(flags, child);
}

HRESULT AccessibleClient::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  *left = *top = *width = *height = 0;
  if (!alive()) return E_FAIL;
  if (!is_button(child)) return standard_->accLocation(left, top, width, height, child);
  const RECT r = button_rect();
  *left = r.left;
  *top = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return S_OK;
}

// The button is the last child: after whatever the system's object counts
// as its last, and before nothing.
HRESULT AccessibleClient::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  set_empty(end);
  if (!alive()) return E_FAIL;
  // From the client itself, the last child is the button.
  if (is_self(start) && direction == NAVDIR_LASTCHILD) {
    set_number(end, button_id());
    return S_OK;
  }
  if (is_self(start) && direction == NAVDIR_FIRSTCHILD) {
    const HRESULT result = standard_->accNavigate(direction, start, end);
    // When the standard object fails or finds a first child, its answer stands; only with no
    // standard children is the button also the first.
    if (FAILED(result) || end->vt != VT_EMPTY) return result;
    set_number(end, button_id());
    return S_OK;
  }
  if (!is_button(start)) return standard_->accNavigate(direction, start, end);
  // Nothing follows the button, and no other direction leads from it: S_FALSE with end left empty.
  if (direction != NAVDIR_PREVIOUS) return S_FALSE;
  VARIANT self;
  set_number(&self, CHILDID_SELF);
  // Before the button comes whatever the standard object calls its last child.
  return standard_->accNavigate(NAVDIR_LASTCHILD, self, end);
}

HRESULT AccessibleClient::accHitTest(long x, long y, VARIANT* child) {
  if (!child) return E_POINTER;
  set_empty(child);
  if (!alive()) return E_FAIL;
  const RECT r = button_rect();
  // A hidden button is never hit; the point then goes to the standard object.
  if (form_->Image1.visible() && PtInRect(&r, POINT{x, y})) {
    set_number(child, button_id());
    return S_OK;
  }
  return standard_->accHitTest(x, y, child);
}

// A screen reader must not wait for a whole run inside its call: the press
// is posted, and the window's event loop takes it as it takes a click.
HRESULT AccessibleClient::accDoDefaultAction(VARIANT child) {
  if (!alive()) return E_FAIL;
  if (!is_button(child)) return standard_->accDoDefaultAction(child);
  // A hidden button or a disabled window refuses the press, so it cannot reach the form while a
  // dialog is up.
  if (!takes_press()) return E_FAIL;
  // PostMessageW returns without waiting for the press to be handled.
  return PostMessageW(window_, press_message_, 0, 0) ? S_OK : E_FAIL;
}

// Names and values cannot be set on the client or its children.
HRESULT AccessibleClient::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }

HRESULT AccessibleClient::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace quorix
