// Frames survive encoding and decoding unchanged, and anything else is
// reported as malformed or unknown rather than guessed at.
#include <gtest/gtest.h>

#include "protocol/FrameCodec.h"

namespace ludo::protocol {
namespace {

// Encodes room and chat messages, decodes them again and checks that nothing changed, then feeds
// the decoder broken input and checks how it is refused. The sample room here serves the round
// trips that need nested data: options, properties and players both active and inactive. Round
// trips share one helper that takes the decoder as a parameter, because requests and replies of
// the two services have separate decoders. The remaining tests cover messages holding several
// frames, and frames with more fields than the decoder knows.
RoomSnapshot sampleRoom() {
  RoomSnapshot room;
  room.name = "ab12";
  room.options.maxPlayers = 4;
  room.options.playerTtlMs = 30'000;
  room.options.emptyRoomTtlMs = 60;
  room.options.customProperties = {{"m", Value{std::string("ClassicFourPlayer100")}}, {"fp", Value{0}}};
  room.options.lobbyProperties = {"m", "v"};
  room.players = {PlayerInfo{1, "A1", "A1", true, {{"avatarId", Value{-3}}}}, PlayerInfo{2, "B2", "B2", false, {}}};
  room.masterActor = 1;
  room.localActor = 2;
  return room;
}

// V is the variant of one message family, and the function pointer ties it to the matching
// decoder. The decoded message is encoded again and compared as bytes, which avoids an equality
// operator for each type; the index check then confirms that the same alternative came back.
template <class V>
void expectSameAfterRoundTrip(const V& message, Decoded<V> (*decode)(std::string_view)) {
  const auto decoded = decode(encodeFrame(message));
  // Has to stop here on failure, because the next lines dereference the optional message. The
  // decoder's error text is printed with it.
  ASSERT_EQ(decoded.status, DecodeStatus::Ok) << decoded.error;
  EXPECT_EQ(encodeFrame(*decoded.message), encodeFrame(message));
  EXPECT_EQ(decoded.message->index(), message.index());
}

TEST(FrameCodec, EveryKindOfMessageSurvivesARoundTrip) {
  // Holds a missing seat next to an empty name, two values that must not turn into each other on
  // the way.
  const TextArray seats{std::string("A1"), std::nullopt, std::string(""), std::string("D4")};
  // The samples include limits as well as ordinary values. -2147483647 - 1 is the smallest int32,
  // written this way because 2147483648 does not fit an int before the minus is applied. There are
  // also none values, an absent optional and a name with a non-ASCII letter.
  const std::vector<RoomRequest> requests = {
      Authenticate{"app", "1.4", "A1", {{"username", "A1"}, {"Token", "t"}}, "A1"},
      JoinLobby{},
      LeaveLobby{},
      CreateRoom{"", sampleRoom().options},
      JoinRoom{"ab12", JoinMode::Rejoin},
      JoinRandomRoom{{{"m", Value{std::string("x")}}}, 3},
      LeaveRoom{},
      RaiseEvent{180, Value{seats}, Receivers::All},
      RaiseEvent{172, Value{-2147483647 - 1}, Receivers::MasterClient},
      RaiseEvent{171, Value{}, Receivers::Others},
      SetRoomProperties{{{"bt", Value{}}}, false, std::nullopt},
      SetPlayerProperties{{{"name", Value{std::string("Zoë")}}}},
      SetNickname{"n"},
      Ping{1'766'000'000'000ull}};
  for (const auto& r : requests) expectSameAfterRoundTrip(r, decodeRoomRequest);

  // RoomJoined and PlayerEntered reuse the sample room, so nested players and properties are
  // checked inside a reply too. A new reply type needs an entry here to be covered.
  const std::vector<RoomReply> replies = {Authenticated{"A1"},
                                          Disconnect{DisconnectCause::ServerTimeout, "quiet"},
                                          LobbyJoined{},
                                          LobbyLeft{},
                                          RoomList{{RoomInfo{"r", 2, 4, false, {{"m", Value{std::string("x")}}}}}},
                                          RoomCreated{"r"},
                                          RoomJoined{sampleRoom()},
                                          OperationFailed{Operation::JoinRoom, ErrorCode::RoomFull, "full"},
                                          PlayerEntered{sampleRoom().players[0]},
                                          PlayerLeft{2, LeaveKind::Inactive},
                                          MasterChanged{3},
                                          EventReceived{50, Value{std::string("6;2")}, 2},
                                          RoomPropertiesChanged{{{"x", Value{1}}}, true, false},
                                          PlayerUpdated{1, std::string("nick"), {}},
                                          RoomLeft{},
                                          Pong{1, 2},
                                          RoomElsewhere{"r1", "127.0.0.1:9001"}};
  for (const auto& r : replies) expectSameAfterRoundTrip(r, decodeRoomReply);

  const std::vector<ChatRequest> chatRequests = {Subscribe{{"invitationsChannel"}},
                                                 Unsubscribe{{"a", "b"}},
                                                 SetStatus{2},
                                                 AddFriends{{"A1", "B2"}},
                                                 RemoveFriends{{"A1"}},
                                                 SendPrivateMessage{"B2", "INVITE_TO_PLAY_PRIVATE;n;1;r"},
                                                 Ping{3}};
  for (const auto& r : chatRequests) expectSameAfterRoundTrip(r, decodeChatRequest);
  const std::vector<ChatReply> chatReplies = {Subscribed{{"c"}}, StatusUpdate{"A1", 0},
                                              PrivateMessage{"A1", "B2", "hi"}, Authenticated{"x"}};
  for (const auto& r : chatReplies) expectSameAfterRoundTrip(r, decodeChatReply);
}

TEST(FrameCodec, ReportsWhatIsWrongWithABadFrame) {
  struct Case {
    const char* name;
    std::string bytes;
    DecodeStatus expected;
  };
  // A valid frame that two cases damage: one adds a byte at the end and one removes the last byte.
  // The added zero is built with std::string(1, '\0') because a "\0" literal would append nothing.
  const std::string ping = encodeFrame(RoomRequest{Ping{1}});
  const std::vector<Case> cases = {
      {"empty", "", DecodeStatus::Malformed},
      {"not msgpack", "\xc1", DecodeStatus::Malformed},
      {"a bare integer", "\x05", DecodeStatus::Malformed},
      {"empty array", "\x90", DecodeStatus::Malformed},
      {"unknown tag", "\x91\x63", DecodeStatus::UnknownTag},
      {"a reply sent as a request", encodeFrame(RoomReply{RoomLeft{}}), DecodeStatus::UnknownTag},
      {"missing field", "\x91\x0c", DecodeStatus::Malformed},
      {"wrong field type", "\x92\x0c\xa1x", DecodeStatus::Malformed},
      {"trailing bytes", ping + std::string(1, '\0'), DecodeStatus::Malformed},
      {"cut short", ping.substr(0, ping.size() - 1), DecodeStatus::Malformed},
      {"unknown receivers", "\x94\x08\x32\xc0\x07", DecodeStatus::Malformed},
      {"int beyond 32 bits", "\x94\x08\x32\xcf\x00\x00\x00\x01\x00\x00\x00\x00\x00", DecodeStatus::Malformed},
      {"huge declared array", "\xdd\x7f\xff\xff\xff", DecodeStatus::Malformed},
      {"deep nesting", std::string(40, '\x91') + "\x01", DecodeStatus::Malformed},
      {"oversized", std::string(kMaxFrameBytes + 1, '\x91'), DecodeStatus::Malformed},
  };
  for (const auto& c : cases) {
    // Adds the case name to failure messages, since the checks inside the loop share the same
    // lines.
    SCOPED_TRACE(c.name);
    const auto decoded = decodeRoomRequest(c.bytes);
    EXPECT_EQ(decoded.status, c.expected);
    // No case expects Ok, so this demands that a refused frame carries no message at all.
    EXPECT_FALSE(decoded.message.has_value() && c.expected != DecodeStatus::Ok);
    // An unknown tag needs an error text just as a malformed frame does.
    EXPECT_FALSE(decoded.error.empty());
  }
}

TEST(FrameCodec, AMessageOfSeveralFramesSplitsBackIntoThemAndNothingElseDoes) {
  const std::string a = encodeFrame(RoomReply{EventReceived{50, Value{std::string("6;2")}, 2}});
  const std::string b = encodeFrame(RoomReply{MasterChanged{3}});
  std::vector<std::string_view> frames;
  // Kept in a named string because frames holds views, and the text behind them must outlive their
  // use. The cut-off and garbage messages below are named for the same reason.
  const std::string message = a + b + a;
  ASSERT_TRUE(splitFrames(message, frames));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], a);
  EXPECT_EQ(frames[1], b);
  // A split piece is a complete frame and can go straight to the decoder.
  EXPECT_EQ(std::get<MasterChanged>(*decodeRoomReply(frames[1]).message).actorNumber, 3);

  ASSERT_TRUE(splitFrames(b, frames));
  // The vector still held three frames from the call before, so a size of 1 shows that results
  // replace the old contents and are not appended.
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_FALSE(splitFrames("", frames));
  const std::string cutOff = a + b.substr(0, b.size() - 1);
  EXPECT_FALSE(splitFrames(cutOff, frames)) << "a cut-off last frame";
  const std::string garbage = a + "\xc1";
  EXPECT_FALSE(splitFrames(garbage, frames));
  // The first frame of the garbage message was valid, yet nothing is left in the vector: a message
  // is split whole or not at all.
  EXPECT_TRUE(frames.empty());
}

TEST(FrameCodec, ANewerPeersExtraTrailingFieldsAreIgnored) {
  // [tag 12 (Ping), time, an extra field a later version might add]
  const auto decoded = decodeRoomRequest(std::string("\x93\x0c\x07\xa3new", 7));
  ASSERT_EQ(decoded.status, DecodeStatus::Ok) << decoded.error;
  // The known field must keep its value, 7, when an extra one follows it.
  EXPECT_EQ(std::get<Ping>(*decoded.message).clientTimeMs, 7u);
}

}  // namespace
}  // namespace ludo::protocol
