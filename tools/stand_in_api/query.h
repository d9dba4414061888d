#pragma once
// The request target's query as the API reads it: name=value pairs split at
// "&", each side percent-decoded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stand_in {

using QueryParams = std::vector<std::pair<std::string, std::string>>;

QueryParams parse_query(std::string_view query);
// The value of the first pair named `key`.
std::optional<std::string_view> param(const QueryParams& params, std::string_view key);
// That value as a decimal number; `fallback` when it is missing or no number.
std::uint64_t number_param(const QueryParams& params, std::string_view key, std::uint64_t fallback);

}  // namespace stand_in
