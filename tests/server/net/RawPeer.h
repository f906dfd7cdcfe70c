// A bare WebSocket peer for server tests: sends whatever bytes a test wants
// (well-formed or not) and collects the decoded replies, on its own I/O thread.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rooms/WebSocketConnection.h"
#include "protocol/FrameCodec.h"

namespace ludo::server::testing {

// Drives a platform WebSocketConnection from a private io_context thread and lets the test thread
// block until what it expects has arrived. The connection's callbacks store their news under
// mutex_ through update(), which then wakes whoever sits in waitFor(). A wait gives up after five
// seconds, and replies() and frames() then return what there is, so a test has to check the size
// itself. Frames are kept raw and decoded when replies() is called.
class RawPeer {
 public:
  // The work guard keeps run() from returning while the connection is idle. The thread starts
  // last, so connection_ is set before a callback can run. The url has to parse, as the result is
  // dereferenced unchecked.
  explicit RawPeer(const std::string& url, const std::string& caFile = {}) : work_(boost::asio::make_work_guard(io_)) {
    platform::WebSocketCallbacks callbacks;
    callbacks.opened = [this] { update([&] { open_ = true; }); };
    callbacks.received = [this](std::string frame) { update([&] { frames_.push_back(std::move(frame)); }); };
    callbacks.closed = [this](bool, std::string reason) {
      update([&] {
        closed_ = true;
        closeReason_ = std::move(reason);
      });
    };
    connection_ =
        platform::WebSocketConnection::open(io_, *platform::parseWebSocketUrl(url), caFile, std::move(callbacks));
    thread_ = std::thread([this] { io_.run(); });
  }
  // The short sleep gives the close a chance to go out before stop() abandons what is still
  // queued. The join comes before the members used by the callbacks are destroyed.
  ~RawPeer() {
    connection_->close();
    work_.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    io_.stop();
    thread_.join();
  }

  bool waitOpen() {
    // Watching closed_ too makes a refused connection return false at once instead of after five
    // seconds.
    return waitFor([&] { return open_ || closed_; }) && open_;
  }
  void sendBytes(std::string bytes) { connection_->send(std::make_shared<const std::string>(std::move(bytes))); }
  void send(const protocol::RoomRequest& request) { sendBytes(protocol::encodeFrame(request)); }

  // Waits (at most 5 s) until `count` replies arrived, then returns all so far.
  std::vector<protocol::RoomReply> replies(size_t count) {
    // One WebSocket frame can carry several replies, so the split parts are counted, not the
    // frames.
    waitFor([&] { return decodedCount() >= count || closed_; });
    std::lock_guard lock(mutex_);
    std::vector<protocol::RoomReply> out;
    std::vector<std::string_view> parts;
    for (const auto& f : frames_) {
      if (!protocol::splitFrames(f, parts)) continue;
      for (const auto part : parts)
        if (auto d = protocol::decodeRoomReply(part); d.message) out.push_back(*d.message);
    }
    return out;
  }
  // The raw frames, for services that are not the room service.
  std::vector<std::string> frames(size_t count) {
    waitFor([&] { return frames_.size() >= count || closed_; });
    std::lock_guard lock(mutex_);
    return frames_;
  }
  bool waitClosed() {
    return waitFor([&] { return closed_; });
  }
  bool closed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }

 private:
  size_t decodedCount() {  // under the lock
    size_t n = 0;
    std::vector<std::string_view> parts;
    for (const auto& f : frames_)
      if (protocol::splitFrames(f, parts)) n += parts.size();
    return n;
  }
  template <class F>
  void update(F f) {
    {
      std::lock_guard lock(mutex_);
      f();
    }
    // Notifies after the lock is released, so a woken waiter can take it straight away.
    changed_.notify_all();
  }
  template <class P>
  bool waitFor(P predicate) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), predicate);
  }

  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::shared_ptr<platform::WebSocketConnection> connection_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> frames_;
  bool open_ = false;
  bool closed_ = false;
  std::string closeReason_;
};

}  // namespace ludo::server::testing
