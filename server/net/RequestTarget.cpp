/*
 * Turns the raw target of a request into a decoded path and query pairs, and number text into
 * 64-bit integers. parseRequestTarget checks the raw bytes first, then splits, and only then
 * decodes each piece, so an escaped separator stays data. Bad input gives nullopt for the whole
 * target, never a partial result. The functions share no state.
 */
#include "server/net/RequestTarget.h"

#include <cctype>
#include <limits>

namespace ludo::server {
namespace {

// Counts raw bytes, before decoding: 4096 pass, 4097 do not.
constexpr size_t kMaxTarget = 4096;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX escapes (and '+' as a space in query parts).
std::optional<std::string> decode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  // A single pass: what an escape yields is not read again, so "%2541" becomes "%41" and "%2B"
  // stays a plus even where '+' means a space.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both hex digits must be there: "%41" at the very end passes, "%4" does not.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      const char decoded = static_cast<char>(high * 16 + low);
      if (decoded == '\0') return std::nullopt;
      out += decoded;
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // tolower is undefined for negative values, hence the casts to unsigned char.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::optional<std::string> RequestTarget::param(std::string_view name) const {
  for (const auto& [key, value] : query)
    if (equalsIgnoreCase(key, name)) return value;
  return std::nullopt;
}

std::optional<RequestTarget> parseRequestTarget(std::string_view target) {
  if (target.empty() || target.size() > kMaxTarget || target.front() != '/') return std::nullopt;
  // The cast lets bytes from 0x80 up through; as signed chars they would be negative and count as
  // control bytes.
  for (char c : target)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
  const size_t mark = target.find('?');
  RequestTarget parsed;
  // In a path '+' is an ordinary character; only query parts read it as a space.
  auto path = decode(target.substr(0, mark), false);
  if (!path) return std::nullopt;
  parsed.path = std::move(*path);
  if (mark == std::string_view::npos) return parsed;
  std::string_view rest = target.substr(mark + 1);
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    std::string_view part = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    // Stray separators are passed over: "a=1&&b=2" gives two pairs.
    if (part.empty()) continue;
    // Splits at the first '=', so "a=b=c" gives "a" and "b=c", while "flag" alone gets an empty
    // value.
    const size_t eq = part.find('=');
    auto key = decode(part.substr(0, eq), true);
    auto value = decode(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1), true);
    if (!key || !value) return std::nullopt;
    parsed.query.emplace_back(std::move(*key), std::move(*value));
  }
  return parsed;
}

std::optional<std::int64_t> parseStrictInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // Refuses a lone "-" too. Nineteen digits always fit in 64 unsigned bits, so the loop cannot
  // overflow; leading zeros count toward the nineteen.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // The negative side reaches one further: 9223372036854775808 is accepted only after a minus.
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  if (value > limit) return std::nullopt;
  // The smallest value gets its own case because its magnitude does not fit in int64_t and could
  // not be negated from there.
  if (negative) return value == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
  return static_cast<std::int64_t>(value);
}

}  // namespace ludo::server
