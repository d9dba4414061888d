#pragma once
// COM on the window's thread, for as long as the back end lives: the thread
// serves the accessible object to other processes and asks the shell for the
// taskbar list.
#include <windows.h>

#include <objbase.h>

namespace quorix {

class ComApartment {
 public:
  ComApartment() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (started_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool started_;
};

}  // namespace quorix
