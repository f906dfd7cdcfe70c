#include "platform/accounts/AccountAnswers.h"

#include <nlohmann/json.hpp>

namespace ludo::platform {
namespace {

using Json = nlohmann::json;

// Account answers are flat; anything nested this deep is not one of ours.
constexpr int kMaxDepth = 16;

std::optional<Json> parseObject(std::string_view body) {
  bool tooDeep = false;
  Json::parser_callback_t watch = [&tooDeep](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxDepth) tooDeep = true;
    return !tooDeep;
  };
  Json json = Json::parse(body.begin(), body.end(), watch, /*allow_exceptions=*/false);
  if (tooDeep || !json.is_object()) return std::nullopt;
  return json;
}

bool text(const Json& json, const char* key, std::string& out) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

std::optional<SignInAnswer> readSignInAnswer(std::string_view body) {
  auto json = parseObject(body);
  SignInAnswer answer;
  if (!json || !text(*json, "playFabId", answer.login.playFabId) ||
      !text(*json, "sessionTicket", answer.sessionTicket) || answer.login.playFabId.empty() ||
      answer.sessionTicket.empty())
    return std::nullopt;
  auto created = json->find("newlyCreated");
  answer.login.newlyCreated = created != json->end() && created->is_boolean() && created->get<bool>();
  return answer;
}

std::optional<UserDataRecords> readUserDataAnswer(std::string_view body) {
  auto json = parseObject(body);
  if (!json) return std::nullopt;
  auto data = json->find("data");
  if (data == json->end() || !data->is_object()) return std::nullopt;
  UserDataRecords records;
  for (const auto& [key, entry] : data->items()) {
    UserDataRecord record;
    if (!entry.is_object() || !text(entry, "value", record.Value)) return std::nullopt;
    text(entry, "lastUpdated", record.lastUpdated);
    std::string permission;
    text(entry, "permission", permission);
    record.permission = permission == "Private" ? UserDataPermission::Private : UserDataPermission::Public;
    records[key] = std::move(record);
  }
  return records;
}

std::optional<std::vector<FriendInfo>> readFriendsAnswer(std::string_view body) {
  auto json = parseObject(body);
  if (!json) return std::nullopt;
  auto list = json->find("friends");
  if (list == json->end() || !list->is_array()) return std::nullopt;
  std::vector<FriendInfo> friends;
  for (const auto& entry : *list) {
    FriendInfo info;
    if (!entry.is_object() || !text(entry, "friendPlayFabId", info.friendPlayFabId)) return std::nullopt;
    text(entry, "titleDisplayName", info.titleDisplayName);
    text(entry, "socialId", info.facebookId);
    friends.push_back(std::move(info));
  }
  return friends;
}

std::optional<std::string> readRealtimeTokenAnswer(std::string_view body) {
  auto json = parseObject(body);
  std::string token;
  if (!json || !text(*json, "token", token) || token.empty()) return std::nullopt;
  return token;
}

std::optional<std::chrono::system_clock::time_point> readServerTimeAnswer(std::string_view body) {
  auto json = parseObject(body);
  if (!json) return std::nullopt;
  auto ms = json->find("unixMs");
  if (ms == json->end() || !ms->is_number_integer()) return std::nullopt;
  // Within a few centuries of now: a value far outside overflows the clock's ticks.
  std::int64_t value = ms->get<std::int64_t>();
  if (value < 0 || value > 32'503'680'000'000) return std::nullopt;  // year 3000
  return std::chrono::system_clock::time_point{std::chrono::milliseconds(value)};
}

bool readDoneAnswer(std::string_view body) { return parseObject(body).has_value(); }

AccountError readRefusal(int httpStatus, std::string_view body) {
  AccountError error;
  error.httpStatus = httpStatus;
  auto json = parseObject(body);
  if (json && text(*json, "error", error.error)) {
    text(*json, "errorMessage", error.errorMessage);
    return error;
  }
  error.error = "ServiceError";
  error.errorMessage = "The account service answered " + std::to_string(httpStatus);
  return error;
}

}  // namespace ludo::platform
