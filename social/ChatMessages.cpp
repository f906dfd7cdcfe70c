/*
 * Builds and parses the semicolon-separated challenge text. Writing strips semicolons from the
 * name so that payout and room stay in fields 2 and 3; reading splits the text again and rejects
 * the whole message if a required field is bad.
 */
#include "social/ChatMessages.h"

#include <charconv>
#include <vector>

namespace ludo::social {

namespace {

// Empty fields are kept: "a;;b" gives "a", "" and "b". The views point into `text` and must not
// outlive it.
std::vector<std::string_view> fields(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t begin = 0;
  for (size_t at = text.find(';'); at != std::string_view::npos; at = text.find(';', begin)) {
    parts.push_back(text.substr(begin, at - begin));
    begin = at + 1;
  }
  parts.push_back(text.substr(begin));
  return parts;
}

}  // namespace

std::string challengeText(const std::string& name, const std::string& message) {
  // Fields are split at semicolons, so a name keeps none.
  std::string label = name;
  std::erase(label, ';');
  return std::string(kChallengeTag) + ";" + label + ";" + message;
}

bool mentionsChallenge(std::string_view text) { return text.find(kChallengeTag) != std::string_view::npos; }

std::optional<Challenge> readChallenge(std::string_view text) {
  const auto parts = fields(text);
  if (parts.size() < 4 || parts[0] != kChallengeTag || parts[3].empty()) return std::nullopt;
  int payout = 0;
  const auto [end, error] = std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), payout);
  // The number must fill its field, so "50x" is refused, as is a value too large for int.
  if (error != std::errc() || end != parts[2].data() + parts[2].size() || payout < 0) return std::nullopt;
  return Challenge{std::string(parts[1]), payout, std::string(parts[3])};
}

}  // namespace ludo::social
