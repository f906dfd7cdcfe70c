/*
 * Decides whether a text passes as an e-mail address, by scanning it in place without copying.
 * isValidEmail bounds the length, then splits the text into local part and domain: a quoted local
 * part is searched for its closing quote, a plain one ends at the first at sign. The domain must
 * then pass as a bracketed IPv4 form or as dotted labels. No state is kept between calls.
 */
#include "protocol/EmailCheck.h"

#include <cstring>

namespace ludo::protocol {
namespace {

bool isLowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWord(char c) { return isLowerOrDigit(c) || (c >= 'A' && c <= 'Z') || c == '_'; }

bool isPlainLocal(std::string_view local) {
  if (local.empty() || !isLowerOrDigit(local.front()) || !isLowerOrDigit(local.back())) return false;
  for (size_t i = 0; i < local.size(); ++i) {
    const char c = local[i];
    if (c == '.') {
      if (i + 1 < local.size() && local[i + 1] == '.') return false;
      continue;
    }
    if (!isWord(c) && !std::strchr("-!#$%&'*+/=?^`{}|~", c)) return false;
    // strchr also finds the terminating zero of its list, so a zero byte passes the line above and
    // needs its own refusal.
    if (c == '\0') return false;
  }
  return true;
}

bool isBracketedIpv4(std::string_view domain) {
  if (domain.size() < 9 || domain.front() != '[' || domain.back() != ']') return false;
  std::string_view inner = domain.substr(1, domain.size() - 2);
  int groups = 0;
  size_t start = 0;
  while (true) {
    size_t dot = inner.find('.', start);
    std::string_view group = inner.substr(start, dot == std::string_view::npos ? inner.npos : dot - start);
    if (group.empty() || group.size() > 3) return false;
    for (char c : group)
      if (!isDigit(c)) return false;
    ++groups;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return groups == 4;
}

bool isLabelDomain(std::string_view domain) {
  const size_t lastDot = domain.rfind('.');
  if (lastDot == std::string_view::npos) return false;  // at least one label before the last
  std::string_view last = domain.substr(lastDot + 1);
  if (last.size() < 2 || last.size() > 24 || !isLowerOrDigit(last.front()) || !isLowerOrDigit(last.back()))
    return false;
  for (char c : last)
    if (!isLowerOrDigit(c) && c != '-') return false;
  size_t start = 0;
  // For mail.example.com lastDot is 12: labels start at 0 and 5, then start becomes 13 and the
  // loop ends. A start before lastDot guarantees that find meets a dot.
  while (start < lastDot) {
    const size_t dot = domain.find('.', start);
    std::string_view label = domain.substr(start, dot - start);
    if (label.empty() || !isLowerOrDigit(label.front())) return false;
    for (char c : label)
      if (!isWord(c) && c != '-') return false;
    start = dot + 1;
  }
  return true;
}

bool isDomain(std::string_view domain) { return isBracketedIpv4(domain) || isLabelDomain(domain); }

}  // namespace

bool isValidEmail(std::string_view email) {
  if (email.size() > 254) return false;
  if (!email.empty() && email.front() == '"') {
    // A quoted local part ends at a quote not escaped by a backslash and
    // directly followed by the at sign; any such split with a valid domain counts.
    for (size_t k = 2; k + 1 < email.size(); ++k) {
      if (email[k - 1] == '\n') return false;
      if (email[k] == '"' && email[k - 1] != '\\' && email[k + 1] == '@' && isDomain(email.substr(k + 2))) return true;
    }
    return false;
  }
  // A second at sign lands in the domain, where neither form allows it.
  const size_t at = email.find('@');
  if (at == std::string_view::npos) return false;
  return isPlainLocal(email.substr(0, at)) && isDomain(email.substr(at + 1));
}

}  // namespace ludo::protocol
