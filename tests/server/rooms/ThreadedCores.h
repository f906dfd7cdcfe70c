// Test fixture for the cores of one service on several network threads, in
// one test thread: the real CoreService wiring (mailboxes, hand-overs,
// forwarding) with the threads' wakeups queued and run in an order drawn from
// a seeded generator, so interleavings vary but every run is the same.
// Connections are opened on the thread their id names, as the server deals them.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "protocol/FrameCodec.h"
#include "protocol/RealtimeToken.h"
#include "server/rooms/CoreService.h"
#include "tests/server/support/ReplyInboxes.h"

namespace ludo::server::testing {

template <class Core>
class ThreadedCores : public ReplyInboxes<typename Core::ReplyMessage> {
 public:
  using Reply = typename Core::ReplyMessage;

  template <class Config>
  ThreadedCores(unsigned threads, Config config, uint32_t seed = 1)
      : random_(seed), pending_(threads), peers_(threads) {
    cores_ = std::make_unique<CoreThreads<Core>>(
        threads, [&](unsigned) { return config; },
        [this](unsigned thread, std::function<void()> task) { pending_[thread].push_back(std::move(task)); });
    for (unsigned t = 0; t < threads; ++t) {
      peers_[t] = std::make_unique<Peers>(*this);
      service(t).attach(*peers_[t]);
    }
  }

  unsigned threads() const { return static_cast<unsigned>(peers_.size()); }

  // A connection whose socket is on `thread`.
  ConnectionId open(unsigned thread) {
    const ConnectionId id = ++nextId_[thread] * threads() + thread;
    service(thread).onOpen(id, *peers_[thread], "127.0.0.1");
    return id;
  }
  template <class Request>
  void send(ConnectionId id, const Request& request) {
    service(threadOf(id, threads())).onMessage(id, protocol::encodeFrame(request));
  }
  void close(ConnectionId id) {
    closedHere_.insert(id);
    service(threadOf(id, threads())).onClose(id);
  }
  void tick() {
    for (unsigned t = 0; t < threads(); ++t) service(t).onTick();
  }

  // Runs the threads' queued wakeups, picking the next thread at random, until none is left.
  void settle() {
    for (;;) {
      std::vector<unsigned> ready;
      for (unsigned t = 0; t < threads(); ++t)
        if (!pending_[t].empty()) ready.push_back(t);
      if (ready.empty()) return;
      const unsigned t = ready[std::uniform_int_distribution<size_t>(0, ready.size() - 1)(random_)];
      auto task = std::move(pending_[t].front());
      pending_[t].pop_front();
      task();
    }
  }

  bool closedByServer(ConnectionId id) const { return closedByServer_.count(id) > 0; }

  Core& core(unsigned thread) { return cores_->core(thread); }

 private:
  class Peers : public WebSocketPeers {
   public:
    explicit Peers(ThreadedCores& owner) : owner_(owner) {}
    void send(ConnectionId id, SharedFrame frame) override {
      if (owner_.closedHere_.count(id)) return;
      std::vector<std::string_view> frames;
      ASSERT_TRUE(protocol::splitFrames(*frame, frames));
      for (const auto f : frames) {
        auto decoded = decode(f);
        ASSERT_EQ(decoded.status, protocol::DecodeStatus::Ok) << decoded.error;
        owner_.deliver(id, *decoded.message);
      }
    }
    void close(ConnectionId id) override { owner_.closedByServer_.insert(id); }
    SharedFrame newFrame() override { return pool_.take(); }

   private:
    static auto decode(std::string_view f) {
      if constexpr (std::is_same_v<Reply, protocol::RoomReply>)
        return protocol::decodeRoomReply(f);
      else
        return protocol::decodeChatReply(f);
    }
    ThreadedCores& owner_;
    FramePool pool_;
  };

  WebSocketService& service(unsigned thread) { return *cores_->services()[thread]; }

  std::mt19937 random_;
  std::vector<std::deque<std::function<void()>>> pending_;
  std::vector<std::unique_ptr<Peers>> peers_;  // before the cores: their frames come from these pools
  std::unique_ptr<CoreThreads<Core>> cores_;
  std::map<unsigned, ConnectionId> nextId_;
  std::set<ConnectionId> closedByServer_;
  std::set<ConnectionId> closedHere_;
};

}  // namespace ludo::server::testing
