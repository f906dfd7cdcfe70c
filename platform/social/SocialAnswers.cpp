/*
 * Reads the provider's JSON answers without throwing: malformed text, a missing key or a wrong
 * type gives an empty result. Every reader parses the body itself and picks out strings through
 * one path walker, so none depends on an earlier call.
 */
#include "platform/social/SocialAnswers.h"

#include <nlohmann/json.hpp>

namespace ludo::platform {

namespace {

using nlohmann::json;

// With exceptions off, bad text yields a discarded value, which is neither object nor string and
// so fails every later test.
json parsed(std::string_view body) { return json::parse(body.begin(), body.end(), nullptr, false); }

// The text at `path` inside `value`, when every step is an object and the end a string.
std::optional<std::string> textAt(const json& value, std::initializer_list<const char*> path) {
  const json* at = &value;
  for (const char* step : path) {
    // The contains() test must come first, as operator[] on a const json is undefined for a
    // missing key.
    if (!at->is_object() || !at->contains(step)) return std::nullopt;
    at = &(*at)[step];
  }
  if (!at->is_string()) return std::nullopt;
  return at->get<std::string>();
}

}  // namespace

std::optional<std::string> readSocialAccessToken(std::string_view body) {
  auto token = textAt(parsed(body), {"accessToken"});
  // An empty token counts as none, so a login cannot succeed with one.
  if (token && token->empty()) return std::nullopt;
  return token;
}

SocialProfile readSocialProfile(std::string_view body) {
  const json answer = parsed(body);
  return {textAt(answer, {"id"}), textAt(answer, {"name"}), textAt(answer, {"picture", "data", "url"})};
}

std::vector<std::string> readSocialPeopleIds(std::string_view body) {
  std::vector<std::string> ids;
  const json answer = parsed(body);
  if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_array()) return ids;
  // Entries without a text id are skipped; order and duplicates stay.
  for (const json& person : answer["data"])
    if (auto id = textAt(person, {"id"})) ids.push_back(*id);
  return ids;
}

std::vector<SocialProfile> readSocialPeople(std::string_view body) {
  std::vector<SocialProfile> people;
  const json answer = parsed(body);
  if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_array()) return people;
  for (const json& person : answer["data"]) {
    SocialProfile entry{textAt(person, {"id"}), textAt(person, {"name"}), textAt(person, {"picture", "data", "url"})};
    if (entry.id) people.push_back(std::move(entry));
  }
  return people;
}

std::optional<std::string> readSocialPostId(std::string_view body) { return textAt(parsed(body), {"id"}); }

std::optional<std::string> readSocialErrorMessage(std::string_view body) {
  return textAt(parsed(body), {"error", "message"});
}

}  // namespace ludo::platform
