// The frames waiting to be written to one WebSocket connection. A frame is
// shared, never copied: one encoded relay is one buffer however many
// receivers hold it. Frames queued in one pass of the I/O loop, or while a
// write is in flight, are packed into one message (up to a size), so one write
// carries them all.
// Standard library only; HttpServer turns a message into a buffer sequence.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ludo::server {

using SharedFrame = std::shared_ptr<const std::string>;

class OutgoingQueue {
 public:
  using Clock = std::chrono::steady_clock;
  struct Message {
    std::vector<SharedFrame> frames;  // written back to back as one message
    size_t bytes = 0;
    Clock::time_point queuedAt;  // when its first frame came
  };

  explicit OutgoingQueue(size_t maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

  // A frame joins the last message while that has room and is not being
  // written; the message being written is never changed.
  void push(SharedFrame frame, Clock::time_point now) {
    const size_t size = frame->size();
    bytes_ += size;
    const bool backOpen = !messages_.empty() && !(messages_.size() == 1 && writing_);
    if (backOpen && messages_.back().bytes + size <= maxMessageBytes_) {
      messages_.back().frames.push_back(std::move(frame));
      messages_.back().bytes += size;
      return;
    }
    // The frame lists of written messages are kept for reuse: no allocation per message.
    Message message{{}, size, now};
    if (!spare_.empty()) {
      message.frames = std::move(spare_.back());
      spare_.pop_back();
    }
    message.frames.push_back(std::move(frame));
    messages_.push_back(std::move(message));
  }
  bool empty() const { return messages_.empty(); }
  // The front message, from now on being written until popFront.
  const Message& startWriting() {
    writing_ = true;
    return messages_.front();
  }
  // Drops the written front message; returns its size.
  size_t popFront() {
    auto& front = messages_.front();
    const size_t size = front.bytes;
    bytes_ -= size;
    front.frames.clear();
    if (spare_.size() < kSpareLists) spare_.push_back(std::move(front.frames));
    messages_.pop_front();
    writing_ = false;
    return size;
  }
  size_t bytes() const { return bytes_; }

 private:
  static constexpr size_t kSpareLists = 2;

  size_t maxMessageBytes_;
  std::deque<Message> messages_;
  std::vector<std::vector<SharedFrame>> spare_;
  size_t bytes_ = 0;
  bool writing_ = false;
};

}  // namespace ludo::server
