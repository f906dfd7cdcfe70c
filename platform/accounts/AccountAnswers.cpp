#include "platform/accounts/AccountAnswers.h"

#include "protocol/AccountModels.h"

namespace ludo::platform {
namespace {

namespace wire = protocol::accounts;
using Json = nlohmann::json;

// Account answers are flat; anything nested this deep is not one of ours.
constexpr int kMaxDepth = 16;

// Names as written; a required field must be there with its type, any other
// field of the wrong type is ignored.
constexpr protocol::ReadRules kAnswerRules{protocol::KeyMatch::Exact, protocol::WrongType::Ignored};

template <class Model>
std::optional<Model> read(std::string_view body) {
  return protocol::readModel<Json, Model>(body, kMaxDepth, kAnswerRules);
}

}  // namespace

std::optional<SignInAnswer> readSignInAnswer(std::string_view body) {
  auto answer = read<wire::SignedIn>(body);
  if (!answer || answer->playFabId.empty() || answer->sessionTicket.empty()) return std::nullopt;
  return SignInAnswer{{answer->playFabId, answer->newlyCreated}, std::move(answer->sessionTicket)};
}

std::optional<UserDataRecords> readUserDataAnswer(std::string_view body) {
  auto answer = read<wire::UserData>(body);
  if (!answer) return std::nullopt;
  UserDataRecords records;
  for (auto& [key, entry] : answer->data) {
    const auto permission =
        entry.permission == wire::kPrivate ? UserDataPermission::Private : UserDataPermission::Public;
    records[key] = {std::move(entry.value), std::move(entry.lastUpdated), permission};
  }
  return records;
}

std::optional<std::vector<FriendInfo>> readFriendsAnswer(std::string_view body) {
  auto answer = read<wire::Friends>(body);
  if (!answer) return std::nullopt;
  std::vector<FriendInfo> friends;
  for (auto& entry : answer->friends)
    friends.push_back({std::move(entry.friendPlayFabId), std::move(entry.titleDisplayName), std::move(entry.socialId)});
  return friends;
}

std::optional<std::string> readRealtimeTokenAnswer(std::string_view body) {
  auto answer = read<wire::RealtimeToken>(body);
  if (!answer || answer->token.empty()) return std::nullopt;
  return std::move(answer->token);
}

std::optional<std::chrono::system_clock::time_point> readServerTimeAnswer(std::string_view body) {
  auto answer = read<wire::ServerTime>(body);
  if (!answer) return std::nullopt;
  // The clock counts in ticks finer than milliseconds, so its range ends long
  // before a 64-bit millisecond count does (nanoseconds end in 2262).
  constexpr auto latest =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::duration::max()).count();
  if (answer->unixMs < 0 || answer->unixMs > latest) return std::nullopt;
  return std::chrono::system_clock::time_point{std::chrono::milliseconds(answer->unixMs)};
}

bool readDoneAnswer(std::string_view body) { return read<wire::Empty>(body).has_value(); }

AccountError readRefusal(int httpStatus, std::string_view body) {
  if (auto refusal = read<wire::Refusal>(body))
    return {httpStatus, std::move(refusal->error), std::move(refusal->errorMessage)};
  return {httpStatus, "ServiceError", "The account service answered " + std::to_string(httpStatus)};
}

}  // namespace ludo::platform
