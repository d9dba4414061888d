#pragma once
// A main window on the headless back end with a scripted members API.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "page_fetch/page_fetcher.h"
#include "window/form/form1.h"
#include "window/headless/headless_back_end.h"

namespace quorix::test_support {

// Answers the pages it holds; any other page fails like a missing page. A
// page may instead have a script of outcomes, one per request, the last
// repeated: an answer, or a failure when `failure` is set. Its groups never
// change, so a page is never asked from another offset than its own.
class ScriptedFetcher final : public PageFetcher {
 public:
  struct Outcome {
    std::string answer;
    std::optional<FetchError> failure;
  };
  static Outcome fails(const std::string& message, bool passing) { return {{}, FetchError(message, passing)}; }

  std::map<int, std::string> answers;
  std::map<int, std::vector<Outcome>> scripts;
  std::vector<int> fetched;
  std::string last_answer;  // the last answer given, a failure gives none
  int runs_started = 0;
  // How often each fetch waits for the network before its outcome, and
  // what happens as each such wait begins.
  int network_waits_per_fetch = 0;
  std::function<void(int page)> on_network_wait;
  // When each request was made, by the window's clock.
  std::vector<std::chrono::steady_clock::time_point> fetch_times;
  const HeadlessBackEnd* screen = nullptr;

  void run_starts() override { ++runs_started; }
  std::string_view fetch_page(std::string_view, std::int32_t offset, const WhileFetchWaits& while_waiting) override {
    if (offset % page_size != 0) throw std::logic_error("offset " + std::to_string(offset) + " is no page's");
    const int page = offset / page_size;
    const auto tries = std::count(fetched.begin(), fetched.end(), page);
    fetched.push_back(page);
    if (screen) fetch_times.push_back(screen->clock);
    for (int i = 0; i < network_waits_per_fetch; ++i) {
      if (on_network_wait) on_network_wait(page);
      while_waiting();
    }
    if (const auto script = scripts.find(page); script != scripts.end() && !script->second.empty()) {
      const auto& steps = script->second;
      const Outcome& outcome = steps[std::min<std::size_t>(static_cast<std::size_t>(tries), steps.size() - 1)];
      if (outcome.failure) throw *outcome.failure;
      last_answer = outcome.answer;
      return last_answer;
    }
    const auto answer = answers.find(page);
    if (answer == answers.end()) throw FetchError("HTTP/1.1 404 Not Found", false);
    last_answer = answer->second;
    return last_answer;
  }
};

// One page of the members API answer with `members` members numbered from `first_uid`.
inline std::string members_page(int count, int first_uid, int members) {
  std::string page = "{\"response\":{\"count\":" + std::to_string(count) + ",\"items\":[";
  for (int i = 0; i < members; ++i) {
    if (i > 0) page += ",";
    page += "{\"uid\":" + std::to_string(first_uid + i) + ",\"first_name\":\"Ann\",\"last_name\":\"Lee\"}";
  }
  return page + "]}}";
}

class FormFixture {
 public:
  FormFixture() {
    auto fetcher = std::make_unique<ScriptedFetcher>();
    api = fetcher.get();
    api->screen = &screen;
    form = std::make_unique<TForm1>(screen, std::move(fetcher));
  }

  void type_input(std::u16string_view text) { form->Edit1.take_user_text(std::u16string(text)); }
  void left_click() {
    form->picture_button_pressed(MouseButton::left, false);
    form->picture_button_released(MouseButton::left, true);
  }
  // A run over a one-page group that leaves the button in save mode.
  void complete_run() {
    type_input(u"club1");
    api->answers[0] = members_page(2, 1, 2);
    left_click();
  }

  HeadlessBackEnd screen;
  ScriptedFetcher* api = nullptr;
  std::unique_ptr<TForm1> form;
};

}  // namespace quorix::test_support
