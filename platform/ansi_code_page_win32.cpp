// Windows: the system's own conversions for the ANSI code page of the locale.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "platform/ansi_code_page.h"
#include "platform/wide_text_win32.h"

namespace quorix {
namespace {

// A 32-bit process cannot hold a text longer than INT_MAX units next to its
// conversion, so the length always fits.
int length_of(std::size_t size) { return static_cast<int>(size); }

bool is_surrogate(std::size_t unit) { return unit >= 0xD800 && unit < 0xE000; }

bool is_delimiter_unit(std::size_t unit) { return unit == u'"' || unit == u'\\'; }

std::unique_ptr<SingleByteTable> make_single_byte_table() {
  CPINFO info;
  if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize != 1) return nullptr;
  auto table = std::make_unique<SingleByteTable>();
  std::vector<wchar_t> units(table->size());
  std::iota(units.begin(), units.end(), L'\0');
  // Every unit but the surrogates converts on its own, with no context.
  const auto convert = [&](std::size_t first, std::size_t end) {
    const int length = length_of(end - first);
    return WideCharToMultiByte(CP_ACP, 0, units.data() + first, length, table->data() + first, length, nullptr,
                               nullptr) == length;
  };
  if (!convert(0, 0xD800) || !convert(0xE000, table->size())) return nullptr;
  std::fill(table->begin() + 0xD800, table->begin() + 0xE000, '?');
  const char default_character = static_cast<char>(info.DefaultChar[0]);
  for (std::size_t unit = 0; unit < table->size(); ++unit)
    if (is_page_text_delimiter((*table)[unit]) && !is_delimiter_unit(unit)) (*table)[unit] = default_character;
  return table;
}

// One conversion per unit: in a multi-byte code page a unit's bytes cannot
// be told apart from its neighbours' in a longer text.
UnitSet find_delimiter_best_fits() {
  UnitSet units;
  for (std::size_t unit = 0x80; unit < units.size(); ++unit) {
    if (is_surrogate(unit)) continue;
    const auto wide_unit = static_cast<wchar_t>(unit);
    char bytes[8];
    if (WideCharToMultiByte(CP_ACP, 0, &wide_unit, 1, bytes, sizeof bytes, nullptr, nullptr) == 1 &&
        is_page_text_delimiter(bytes[0]))
      units.set(unit);
  }
  return units;
}

std::unique_ptr<LeadBytes> make_lead_bytes() {
  CPINFO info;
  if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize != 2) return nullptr;
  auto lead_bytes = std::make_unique<LeadBytes>();
  for (std::size_t byte = 0; byte < lead_bytes->size(); ++byte)
    (*lead_bytes)[byte] = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(byte)) != FALSE;
  return lead_bytes;
}

}  // namespace

std::string to_ansi(std::u16string_view text) {
  if (text.empty()) return {};
  const int length = length_of(text.size());
  const int size = WideCharToMultiByte(CP_ACP, 0, wide(text), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide(text), length, out.data(), size, nullptr, nullptr);
  return out;
}

std::u16string from_ansi(std::string_view text) {
  if (text.empty()) return {};
  const int length = length_of(text.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  std::u16string out(static_cast<std::size_t>(size), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide(out), size);
  return out;
}

const SingleByteTable* single_byte_table() {
  static const std::unique_ptr<SingleByteTable> table = make_single_byte_table();
  return table.get();
}

const UnitSet& delimiter_best_fits() {
  static const UnitSet units = find_delimiter_best_fits();
  return units;
}

const LeadBytes* double_byte_lead_bytes() {
  static const std::unique_ptr<LeadBytes> lead_bytes = make_lead_bytes();
  return lead_bytes.get();
}

}  // namespace quorix
