// The frames waiting to be written to one WebSocket connection. A frame is
// shared, never copied: one encoded relay is one buffer however many
// receivers hold it. Frames queued while a write is in flight are packed into
// the next message (up to a size), so one write carries them all.
// Standard library only; HttpServer turns a message into a buffer sequence.
#pragma once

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
  struct Message {
    std::vector<SharedFrame> frames;  // written back to back as one message
    size_t bytes = 0;
  };

  explicit OutgoingQueue(size_t maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

  // The front message is the one being written and is never changed; a frame
  // joins the last message behind it while that has room.
  void push(SharedFrame frame) {
    const size_t size = frame->size();
    bytes_ += size;
    if (messages_.size() >= 2 && messages_.back().bytes + size <= maxMessageBytes_) {
      messages_.back().frames.push_back(std::move(frame));
      messages_.back().bytes += size;
      return;
    }
    messages_.push_back(Message{{std::move(frame)}, size});
  }
  bool empty() const { return messages_.empty(); }
  const Message& front() const { return messages_.front(); }
  // Drops the written front message; returns its size.
  size_t popFront() {
    const size_t size = messages_.front().bytes;
    bytes_ -= size;
    messages_.pop_front();
    return size;
  }
  // Drops everything; returns how many bytes that was.
  size_t clear() {
    messages_.clear();
    return std::exchange(bytes_, 0);
  }
  size_t bytes() const { return bytes_; }

 private:
  size_t maxMessageBytes_;
  std::deque<Message> messages_;
  size_t bytes_ = 0;
};

}  // namespace ludo::server
