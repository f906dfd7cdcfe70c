// The private chat messages friends send each other: the challenge to a
// private room ("INVITE_TO_PLAY_PRIVATE;name;payout;room") and the short
// notices that answer it or tell a friend that the friends list changed.
// Read by the online manager when a message arrives, built by the friends
// screen and the invitation dialog. Texts come from other players, so every
// reader checks what it takes. Standard library only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ludo::social {

inline constexpr std::string_view kChallengeTag = "INVITE_TO_PLAY_PRIVATE";
// Answers of the friend asked: it comes, it said no, or it is playing a match now.
inline constexpr std::string_view kChallengeAccepted = "CHALLENGE_ACCEPTED";
inline constexpr std::string_view kChallengeDeclined = "CHALLENGE_DECLINED";
inline constexpr std::string_view kChallengeBusy = "CHALLENGE_BUSY";
// The sender added or removed the receiver: its list is read again.
inline constexpr std::string_view kFriendsChanged = "FRIENDS_CHANGED";

// A challenge as the receiver reads it. The sender is never taken from the
// text: the chat service stamps it on every message.
struct Challenge {
  std::string name;  // the sender's display name, to show
  int payout = 0;    // coins the private table pays
  std::string room;  // the sender's private room
};

// "INVITE_TO_PLAY_PRIVATE;" + name + ";" + message, where message is "payout;room";
// semicolons in the name are left out.
std::string challengeText(const std::string& name, const std::string& message);
// Whether the text is meant as a challenge at all (it names the tag).
bool mentionsChallenge(std::string_view text);
// The challenge in `text`, or nothing when it has fewer than four fields, a
// payout that is not a whole number from 0 up, or an empty room name.
std::optional<Challenge> readChallenge(std::string_view text);

}  // namespace ludo::social
