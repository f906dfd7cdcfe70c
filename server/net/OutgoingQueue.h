// The frames waiting to be written to one WebSocket connection. A frame is
// shared, never copied: one encoded relay is one buffer however many
// receivers hold it. Frames queued in one pass of the I/O loop, or while a
// write is in flight, are packed into one message (up to a size), so one write
// carries them all.
// Messages sit in a ring that keeps its room, so queueing allocates nothing
// once a connection has seen its busiest moment.
// Standard library only; HttpServer turns a message into a buffer sequence.
#pragma once

#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

#include "server/net/SharedFrame.h"

namespace ludo::server {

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
    const bool backOpen = count_ > 0 && !(count_ == 1 && writing_);
    if (backOpen && back().bytes + size <= maxMessageBytes_) {
      back().frames.push_back(std::move(frame));
      back().bytes += size;
      return;
    }
    if (count_ == ring_.size()) grow();
    // A slot keeps the frame list of the message written from it before.
    Message& message = ring_[(head_ + count_) % ring_.size()];
    ++count_;
    message.frames.push_back(std::move(frame));
    message.bytes = size;
    message.queuedAt = now;
  }
  bool empty() const { return count_ == 0; }
  // The front message, from now on being written until popFront.
  const Message& startWriting() {
    writing_ = true;
    return ring_[head_];
  }
  // Drops the written front message; returns its size.
  size_t popFront() {
    auto& front = ring_[head_];
    const size_t size = front.bytes;
    bytes_ -= size;
    front.frames.clear();
    front.bytes = 0;
    head_ = (head_ + 1) % ring_.size();
    --count_;
    writing_ = false;
    return size;
  }
  size_t bytes() const { return bytes_; }

 private:
  Message& back() { return ring_[(head_ + count_ - 1) % ring_.size()]; }
  void grow() {
    std::vector<Message> larger(ring_.empty() ? 2 : ring_.size() * 2);
    for (size_t i = 0; i < count_; ++i) larger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
    ring_ = std::move(larger);
    head_ = 0;
  }

  size_t maxMessageBytes_;
  std::vector<Message> ring_;  // count_ messages from head_ on, wrapping around
  size_t head_ = 0;
  size_t count_ = 0;
  size_t bytes_ = 0;
  bool writing_ = false;
};

}  // namespace ludo::server
