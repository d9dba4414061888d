// Start-up: the application's title, icon and hints, the main window Form1,
// and the event loop until the window is closed.
#include <windows.h>

#include <exception>
#include <memory>

#include "http/http_client.h"
#include "platform/ansi_code_page.h"
#include "window/form/error_report_text.h"
#include "window/form/form1.h"
#include "window/win32/win32_back_end.h"

namespace {

// The build the end-to-end tests drive divides the long waits for the
// network (a connect, a receive) as it divides the retry waits, so a stalled
// answer costs seconds there. The program that ships divides by 1.
constexpr int wait_divisor = QUORIX_WAIT_DIVISOR;

quorix::HttpLimits http_limits() {
  quorix::HttpLimits limits;
  limits.connect /= wait_divisor;
  limits.read /= wait_divisor;
  return limits;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  quorix::Win32BackEnd application(instance);
  application.enable_hints();
  application.set_title(u"Quorix");
  try {
    TForm1 Form1(application, std::make_unique<quorix::HttpClient>(QUORIX_API_HOST, QUORIX_API_PORT, http_limits()),
                 quorix::RetryWaits{wait_divisor});
    return application.run();
  } catch (const std::exception& failure) {
    application.show_error_report(quorix::error_report_text(quorix::from_ansi(failure.what())));
    return 1;
  }
}
