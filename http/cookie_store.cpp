/*
 * Keeps cookies from answers' Set-cookie values and builds the Cookie value for later requests.
 * take parses the name=value pair and its attributes, works out the domain and the expiry, and
 * replaces any cookie of the same name and domain in cookies_, which stays oldest first.
 * cookie_list first drops expired cookies from that same vector, then picks the matching ones and
 * orders them by path length. parse_cookie_date reads an expires value token by token through the
 * helpers above it.
 */
#include "http/cookie_store.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text/ascii_text.h"

namespace quorix {
namespace {

// A server cannot make the store grow without end; the oldest cookie goes.
constexpr std::size_t max_cookies = 300;

using ascii::is_digit;
using ascii::is_letter;
using ascii::lowered;
using ascii::same_letters;
using ascii::trimmed;

// Strips one pair of enclosing double quotes; a lone quote character, or a value quoted on one
// side only, comes back as it is.
std::string_view unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// The host is the domain itself or lies inside it.
bool domain_matches(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  // Host "a.b.c" lies inside "b.c", but "ab.c" does not, because the byte before the matching tail
  // must be a dot.
  return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

// Up to `max_digits` decimal digits, the whole token.
std::optional<int> number(std::string_view token, std::size_t max_digits) {
  const auto value = ascii::decimal(token, max_digits);
  return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

// The first three letters, in any case, name the month, so "June" and "JUN" both give 6; shorter
// tokens give nothing.
std::optional<unsigned> month_number(std::string_view token) {
  static constexpr std::array<std::string_view, 12> names = {"jan", "feb", "mar", "apr", "may", "jun",
                                                             "jul", "aug", "sep", "oct", "nov", "dec"};
  if (token.size() < 3) return std::nullopt;
  const std::string start = lowered(token.substr(0, 3));
  for (std::size_t i = 0; i < names.size(); ++i)
    if (start == names[i]) return static_cast<unsigned>(i + 1);
  return std::nullopt;
}

struct ClockTime {
  int hours, minutes, seconds;
};

std::optional<ClockTime> clock_time(std::string_view token) {
  const std::size_t first = token.find(':');
  // When there is no first colon, searching from npos finds nothing, so a token without two colons
  // is refused before any substr runs.
  const std::size_t second = token.find(':', first == std::string_view::npos ? first : first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto h = number(token.substr(0, first), 2);
  const auto m = number(token.substr(first + 1, second - first - 1), 2);
  const auto s = number(token.substr(second + 1), 2);
  // Each part holds one or two digits within clock ranges, so "9:05:00" passes and "24:00:00" does
  // not.
  if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
  return ClockTime{*h, *m, *s};
}

// At most nine digits with an optional leading minus, so the age stays within 999,999,999 seconds
// either way; a negative age gives an expiry in the past.
std::optional<long long> max_age_seconds(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  const auto digits = number(negative ? text.substr(1) : text, 9);
  if (!digits) return std::nullopt;
  return negative ? -static_cast<long long>(*digits) : *digits;
}

}  // namespace

// Each token fills the first still empty slot it fits, tried as time, day, month, year; the first
// number of one or two digits becomes the day, so a two-digit year is taken as a year only when a
// day came before it.
std::optional<CookieTime> parse_cookie_date(std::string_view text) {
  std::optional<ClockTime> time;
  std::optional<int> day, year;
  std::optional<unsigned> month;
  while (!text.empty()) {
    const auto delimiter =
        std::find_if(text.begin(), text.end(), [](char c) { return !is_digit(c) && !is_letter(c) && c != ':'; });
    const std::string_view token = text.substr(0, static_cast<std::size_t>(delimiter - text.begin()));
    // Drops the token and the one delimiter after it; the min covers a token that runs to the end
    // of the text.
    text.remove_prefix(std::min(text.size(), token.size() + 1));
    if (token.empty()) continue;
    if (!time && (time = clock_time(token))) continue;
    if (!day && (day = number(token, 2))) continue;
    if (!month && (month = month_number(token))) continue;
    if (!year && (year = number(token, 4))) continue;
  }
  if (!time || !day || !month || !year) return std::nullopt;
  // Two-digit years pivot at 70: 69 becomes 2069 and 70 becomes 1970; larger numbers stand as they
  // are.
  int full_year = *year;
  if (full_year < 70)
    full_year += 2000;
  else if (full_year < 100)
    full_year += 1900;
  const std::chrono::year_month_day date{std::chrono::year{full_year}, std::chrono::month{*month},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  // Rejects days the month lacks, such as day 31 of month 4, since the day was only limited to two
  // digits.
  if (!date.ok()) return std::nullopt;
  return CookieTime{std::chrono::sys_days{date}} + std::chrono::hours{time->hours} +
         std::chrono::minutes{time->minutes} + std::chrono::seconds{time->seconds};
}

void CookieStore::take(std::string_view set_cookie, std::string_view host, CookieTime now) {
  const std::string request_host = lowered(host);
  // find gives npos when there is no ';', and the min turns that into the field's size, so
  // pair_end also marks where the attributes start.
  const std::size_t pair_end = std::min(set_cookie.find(';'), set_cookie.size());
  const std::string_view pair = set_cookie.substr(0, pair_end);
  const std::size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return;

  Cookie cookie;
  cookie.name = trimmed(pair.substr(0, equals));
  cookie.value = trimmed(pair.substr(equals + 1));
  // A field without '=' or with an empty name sets nothing; an empty value is stored but
  // cookie_list never sends it.
  if (cookie.name.empty()) return;
  cookie.domain = request_host;
  std::optional<long long> max_age;

  std::string_view attributes = set_cookie.substr(pair_end);
  while (!attributes.empty()) {
    // Drops the ';' that ends the previous part; an attribute without '=' gets an empty value.
    attributes.remove_prefix(1);
    const std::string_view attribute = attributes.substr(0, attributes.find(';'));
    attributes.remove_prefix(attribute.size());
    const std::size_t sign = attribute.find('=');
    const std::string_view key = trimmed(attribute.substr(0, sign));
    const std::string_view value =
        sign == std::string_view::npos ? std::string_view() : unquoted(trimmed(attribute.substr(sign + 1)));
    if (same_letters(key, "domain")) {
      std::string domain = lowered(value);
      // The leading dot goes so that matching works on the bare domain; a Domain left empty keeps
      // the request host.
      if (domain.starts_with('.')) domain.erase(0, 1);
      if (!domain.empty()) cookie.domain = std::move(domain);
    } else if (same_letters(key, "path")) {
      cookie.path = std::string(value);
    } else if (same_letters(key, "secure")) {
      cookie.secure = true;
    } else if (same_letters(key, "expires")) {
      // An unreadable date leaves any expiry an earlier Expires set.
      if (const auto date = parse_cookie_date(value)) cookie.expires = date;
    } else if (same_letters(key, "max-age")) {
      max_age = max_age_seconds(value);
    }
  }
  // Max-Age wins over Expires wherever it stands in the field; an age of zero or below makes the
  // cookie expire at once, so the next cookie_list drops it.
  if (max_age) cookie.expires = now + std::chrono::seconds{*max_age};
  // A Domain that does not cover the request host drops the cookie before it can replace anything.
  if (!domain_matches(request_host, cookie.domain)) return;

  // Path plays no part in replacing; the new cookie goes to the back, so a replaced one counts as
  // the newest.
  std::erase_if(cookies_, [&](const Cookie& old) { return old.name == cookie.name && old.domain == cookie.domain; });
  // The limit is checked after replacing, so a replacement never evicts; at 300 cookies the front
  // one, the oldest, goes.
  if (cookies_.size() >= max_cookies) cookies_.erase(cookies_.begin());
  cookies_.push_back(std::move(cookie));
}

std::string CookieStore::cookie_list(std::string_view host, std::string_view folder, CookieTime now) {
  // Expired cookies leave the store for good here, before any matching; an expiry equal to now
  // counts as expired.
  std::erase_if(cookies_, [&](const Cookie& c) { return c.expires && *c.expires <= now; });
  const std::string request_host = lowered(host);
  std::vector<const Cookie*> chosen;
  // A cookie without a path is kept but never sent, on purpose.
  for (const Cookie& c : cookies_)
    if (domain_matches(request_host, c.domain) && c.path && folder.starts_with(*c.path) && !c.secure &&
        !c.value.empty())
      chosen.push_back(&c);
  // Stable, so cookies whose paths have the same length keep the store's oldest-first order; every
  // chosen cookie has a path, so the dereference holds.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const Cookie* a, const Cookie* b) { return a->path->size() > b->path->size(); });
  std::string list;
  for (const Cookie* c : chosen) {
    if (!list.empty()) list += "; ";
    list += c->name + "=" + c->value;
  }
  return list;
}

}  // namespace quorix
