/*
 * Screens typed text: each check returns a message for the first rule that fails, or nullopt when
 * all its rules hold. Names and passwords pass the UTF-8 decoder before their characters are
 * counted, because the count just skips continuation bytes and so needs well-formed input. Phone
 * numbers and codes are compared byte by byte, so their limits are plain byte counts. Nothing is
 * kept between calls.
 */
#include "core/TextChecks.h"

#include <cctype>

namespace ludo {

namespace {

// Length of the UTF-8 sequence starting with `lead`, 0 for a byte that cannot start one.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

bool isBlank(std::string_view text) {
  for (unsigned char c : text)
    if (!std::isspace(c)) return false;
  return true;
}

}  // namespace

bool isPrintableUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = sequenceLength(lead);
    if (length == 0 || i + length > text.size()) return false;
    // Keeps the payload bits of the lead byte: for length 2 the mask is 0x1f, so 0xc3 0xa9 starts
    // as 3 and becomes (3 << 6) | 0x29 = 0xe9.
    unsigned codePoint = length == 1 ? lead : lead & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3f);
    }
    // Overlong forms, surrogates and values past Unicode's end are not text.
    if ((length == 3 && codePoint < 0x800) || (length == 4 && (codePoint < 0x10000 || codePoint > 0x10ffff)) ||
        (codePoint >= 0xd800 && codePoint <= 0xdfff))
      return false;
    if (codePoint < 0x20 || codePoint == 0x7f || (codePoint >= 0x80 && codePoint < 0xa0)) return false;
    i += static_cast<size_t>(length);
  }
  return true;
}

size_t utf8Length(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xc0) != 0x80) ++count;
  return count;
}

std::string shortened(std::string_view text, size_t characters) {
  if (utf8Length(text) <= characters) return std::string(text);
  // Makes room for the dots: a 12-character text with a limit of 10 keeps 7 characters.
  const size_t kept = characters > 3 ? characters - 3 : 0;
  size_t at = 0;
  for (size_t count = 0; at < text.size() && count < kept; ++count) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) ++at;
  }
  return std::string(text.substr(0, at)) + "...";
}

std::optional<std::string> nameProblem(std::string_view name) {
  // Also catches the empty name, which both checks below would accept.
  if (isBlank(name)) return "Name is too short";
  if (!isPrintableUtf8(name)) return "Name has characters that can't be used";
  if (utf8Length(name) > kMaxNameCharacters) return "Name is too long";
  return std::nullopt;
}

std::optional<std::string> phoneProblem(std::string_view phone) {
  std::string_view digits = phone;
  // Drops one sign only; a second "+" fails the digit loop.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.size() < 6 || digits.size() > 15) return "Please Enter Valid Mobile Number";
  for (char c : digits)
    if (c < '0' || c > '9') return "Please Enter Valid Mobile Number";
  return std::nullopt;
}

std::optional<std::string> passwordProblem(std::string_view password) {
  if (!isPrintableUtf8(password)) return "Password has characters that can't be used";
  if (utf8Length(password) < kMinPasswordCharacters) return "Password is too short";
  // Bytes here, characters above: 43 three-byte characters meet the minimum but take 129 bytes and
  // are refused.
  if (password.size() > kMaxPasswordBytes) return "Password is too long";
  return std::nullopt;
}

std::optional<std::string> codeProblem(std::string_view code) {
  if (code.size() < 4 || code.size() > 8) return "Invalid Otp";
  for (char c : code)
    if (c < '0' || c > '9') return "Invalid Otp";
  return std::nullopt;
}

std::optional<std::string> recoveryCodeProblem(std::string_view code) {
  if (code.size() < 8 || code.size() > kMaxRecoveryCodeBytes) return "Invalid input specified";
  // The cast matters where char is signed: isalnum is undefined for negative values other than
  // EOF.
  for (char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c))) return "Invalid input specified";
  return std::nullopt;
}

}  // namespace ludo
