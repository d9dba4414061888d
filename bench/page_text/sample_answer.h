#pragma once
// A realistic answer of the members API: a page of members with Cyrillic
// names and ids ascending by uneven steps, as the API lists them, the same
// every time, for the benchmarks of the page's reading.
#include <array>
#include <cstdint>
#include <string>

namespace quorix::bench {

inline std::string make_answer(int members) {
  constexpr std::array<const char*, 8> first_names = {"Анна",      "Иван",    "Мария", "Сергей",
                                                      "Екатерина", "Дмитрий", "Ольга", "Алексей"};
  constexpr std::array<const char*, 8> last_names = {"Петрова", "Иванов",  "Смирнова", "Кузнецов",
                                                     "Попова",  "Соколов", "Лебедева", "Новиков"};
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  std::string answer = R"({"response":{"count":)" + std::to_string(members) + R"(,"users":[)";
  std::uint32_t uid = 9000000;
  for (int i = 0; i < members; ++i) {
    if (i > 0) answer += ',';
    uid += 1 + next() % 2000;
    answer += R"({"uid":)" + std::to_string(uid);
    answer += R"(,"first_name":")" + std::string(first_names[next() % first_names.size()]);
    answer += R"(","last_name":")" + std::string(last_names[next() % last_names.size()]);
    answer += R"(","sex":)" + std::to_string(1 + next() % 2) + "}";
  }
  return answer + "]}}";
}

}  // namespace quorix::bench
