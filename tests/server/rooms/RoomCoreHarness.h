// Test fixture for the room core: a virtual clock, connections that
// authenticate with genuine tokens, and each connection's received messages.
#pragma once

#include <gtest/gtest.h>
#include <utility>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "protocol/RealtimeToken.h"
#include "server/rooms/RoomServer.h"
#include "tests/server/support/ReplyInboxes.h"

namespace ludo::server::testing {

// Signs the tokens in connect() and is the default core's secret. A fixture that passes its own
// config must keep this secret, or its connections are not admitted.
inline constexpr const char* kSecret = "test-secret-for-room-core";

class RoomCoreHarness : public ::testing::Test, public ReplyInboxes<protocol::RoomReply> {
 protected:
  using Reply = protocol::RoomReply;

  explicit RoomCoreHarness(RoomServerConfig config = RoomServerConfig{kSecret}) : core_(std::move(config)) {}

  TimePoint now() const { return now_; }
  // Moves the clock in steps of at most 5 s, pinging the connections in
  // `keepAlive` at each step (their answers are not recorded).
  void advance(std::chrono::milliseconds by) {
    // The last step takes what is left: 12 s runs as 5, 5 and 2 s. Zero or less does nothing.
    while (by.count() > 0) {
      const auto step = std::min<std::chrono::milliseconds>(by, std::chrono::seconds(5));
      now_ += step;
      by -= step;
      // The pings arrive at the new time but before the tick, so the tick already counts these
      // connections as heard from.
      for (ConnectionId id : keepAlive_) core_.receive(id, protocol::Ping{kHarnessPing}, now_);
      core_.tick(now_);
      collect();
    }
  }
  void keepAlive(ConnectionId id) { keepAlive_.insert(id); }

  // Opens a connection and authenticates it as `user` for app version `version`.
  ConnectionId connect(const std::string& user, const std::string& version = "1.4") {
    const ConnectionId id = nextId_++;
    core_.open(id, now_);
    // The token expires one hour after the connect on the virtual clock, not on the real one.
    send(id,
         protocol::Authenticate{
             "app",
             version,
             user,
             {{"username", user}, {"Token", protocol::mintRealtimeToken(kSecret, user, now_ + std::chrono::hours(1))}},
             user});
    auto& inbox = inboxOf(id);
    // A failed expectation does not end the test, so the erase below checks for an empty inbox
    // itself. Messages after the first stay for the test to read.
    EXPECT_FALSE(inbox.empty() || !std::holds_alternative<protocol::Authenticated>(inbox.front()))
        << user << " was not admitted";
    if (!inbox.empty()) inbox.erase(inbox.begin());
    return id;
  }

  void send(ConnectionId id, protocol::RoomRequest request) {
    core_.receive(id, request, now_);
    collect();
  }
  // Reports a close from the client's side, so closedByServer() does not change.
  void drop(ConnectionId id) {
    core_.closed(id, now_);
    collect();
  }

  bool closedByServer(ConnectionId id) const { return closedByServer_.count(id) > 0; }

  // Does not check the outcome: the replies, a refusal included, stay in the inbox for the test.
  ConnectionId create(const std::string& user, const std::string& name, protocol::RoomOptions options,
                      const std::string& version = "1.4") {
    const ConnectionId id = connect(user, version);
    send(id, protocol::CreateRoom{name, std::move(options)});
    return id;
  }

  RoomServer core_;

 private:
  void collect() {
    for (auto& d : core_.outbox().take()) {
      // Only pongs echoing the harness's own value are dropped. A test that sends a Ping with
      // another value still receives its pong.
      if (const auto* pong = std::get_if<protocol::Pong>(d.message); pong && pong->clientTimeMs == kHarnessPing)
        continue;
      deliver(d.to, *d.message);
      // A message that closes the connection is still delivered, so a test can read the last reply
      // and then check closedByServer().
      if (d.after == AfterSend::Close) closedByServer_[d.to] = true;
    }
  }

  static constexpr uint64_t kHarnessPing = 0xC0FFEE;
  std::set<ConnectionId> keepAlive_;
  TimePoint now_{std::chrono::seconds(1'800'000'000)};
  ConnectionId nextId_ = 1;
  std::map<ConnectionId, bool> closedByServer_;
};

}  // namespace ludo::server::testing
