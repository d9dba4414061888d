#pragma once
// The main window's client area as assistive technology sees it: the
// system's own object for the window and its native controls, with the
// picture button, which the window draws itself, added as its last child: a
// push button named by the word on its picture, described by its hint. The
// button gets no window of its own, so its mouse handling, its tooltip and
// the order of the native controls stay as they are.
#include <windows.h>

#include <oleacc.h>

#include "window/form/picture_button_reading.h"
#include "window/win32/dpi.h"

class TForm1;

namespace quorix {

class AccessibleClient final : public IAccessible {
 public:
  // Nothing when the system gives no object for the window. A press is
  // posted to the window as `press_message`, to be handled by its event loop.
  static AccessibleClient* create(HWND window, const ::TForm1& form, const Scale& scale, UINT press_message);

  // The window is going: every later call fails, and holders in other
  // processes are cut off.
  void disconnect();
  // Tells listening screen readers what changed on the button since the
  // last time: shown or hidden, its name, its description, its state.
  void button_changed();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interface_id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argument_error) override;

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* help_file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  AccessibleClient(HWND window, const ::TForm1& form, const Scale& scale, UINT press_message, IAccessible* standard);
  ~AccessibleClient();

  // A weak link: the window may be gone while someone still holds us.
  bool alive() const;
  // The button comes after the native controls the system's object counts.
  long button_id() const;
  bool is_button(const VARIANT& child) const;
  // The button's place on the screen.
  RECT button_rect() const;
  bool takes_press() const;

  LONG references_ = 1;
  HWND window_;
  const ::TForm1* form_;
  const Scale& scale_;
  UINT press_message_;
  IAccessible* standard_;
  PictureButtonReading told_;
};

}  // namespace quorix
