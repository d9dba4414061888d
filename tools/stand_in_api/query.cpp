/*
 * Splits a request's query string into name and value pairs, keeping their order and
 * percent-decoding both sides, and looks them up by name. number_param reads unsigned decimal
 * values and returns a caller-chosen fallback when a key is missing or its value is not an
 * unsigned decimal.
 */
#include "tools/stand_in_api/query.h"

#include <charconv>

namespace stand_in {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The client percent-encodes the bytes that cannot stand in a target.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' not followed by two hex digits is kept literally: "%41" becomes 'A', while "%4" and
    // "%zz" stay as written. '+' is not turned into a space.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

QueryParams parse_query(std::string_view query) {
  QueryParams params;
  while (!query.empty()) {
    // "a&&b" yields a pair with an empty name, and a pair without '=' gets an empty value.
    const auto amp = query.find('&');
    const auto pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    params.emplace_back(percent_decode(pair.substr(0, eq)),
                        eq == std::string_view::npos ? "" : percent_decode(pair.substr(eq + 1)));
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
  }
  return params;
}

// With repeated keys, the first one wins. The view points into `params` and stays valid only while
// `params` lives.
std::optional<std::string_view> param(const QueryParams& params, std::string_view key) {
  for (const auto& [name, value] : params) {
    if (name == key) return value;
  }
  return std::nullopt;
}

// The fallback also covers empty, signed, non-digit and overflowing values, such as "offset=-1" or
// "offset=12x".
std::uint64_t number_param(const QueryParams& params, std::string_view key, std::uint64_t fallback) {
  const auto text = param(params, key);
  if (!text) return fallback;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  return error == std::errc{} && end == text->data() + text->size() ? value : fallback;
}

}  // namespace stand_in
