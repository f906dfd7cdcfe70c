// One encoded frame held by every connection that sends it, and the pool of
// one network thread that recycles such frames. A frame keeps its buffer
// when it goes back to its pool, so encoding the next relayed event there
// allocates nothing. The last holder may let go on any thread: a frame freed
// away from home goes back through a lock-free list its pool takes in one
// swap. The pool must outlive its frames (the network thread that owns it is
// the last to stop). Standard library only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ludo::server {

class FramePool;

class SharedFrame {
 public:
  SharedFrame() = default;
  // A frame of its own, outside any pool (tests, rare replies).
  static SharedFrame copyOf(std::string_view bytes) {
    SharedFrame frame(new Body);
    frame.body_->bytes.assign(bytes);
    return frame;
  }

  SharedFrame(const SharedFrame& other) noexcept : body_(other.body_) {
    if (body_) body_->holders.fetch_add(1, std::memory_order_relaxed);
  }
  SharedFrame(SharedFrame&& other) noexcept : body_(std::exchange(other.body_, nullptr)) {}
  SharedFrame& operator=(SharedFrame other) noexcept {
    std::swap(body_, other.body_);
    return *this;
  }
  ~SharedFrame() { release(); }

  explicit operator bool() const { return body_ != nullptr; }
  const std::string& operator*() const { return body_->bytes; }
  const std::string* operator->() const { return &body_->bytes; }
  size_t size() const { return body_->bytes.size(); }
  // Filled once by whoever took it from the pool, before anyone else holds it.
  std::string& bytes() { return body_->bytes; }

 private:
  friend class FramePool;
  struct Body {
    std::atomic<uint32_t> holders{1};
    std::string bytes;
    FramePool* home = nullptr;  // null: deleted when the last holder lets go
    Body* next = nullptr;       // in its pool's lists
  };
  explicit SharedFrame(Body* body) : body_(body) {}
  inline void release();

  Body* body_ = nullptr;
};

class FramePool {
 public:
  FramePool() = default;
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;
  ~FramePool() {
    free(free_);
    free(returned_.exchange(nullptr, std::memory_order_acquire));
  }

  // An empty frame with the room of an earlier one; only the pool's own thread takes.
  SharedFrame take() {
    if (!free_) free_ = returned_.exchange(nullptr, std::memory_order_acquire);
    SharedFrame::Body* body = free_;
    if (body) {
      free_ = body->next;
      body->next = nullptr;
      body->holders.store(1, std::memory_order_relaxed);
      body->bytes.clear();
    } else {
      body = new SharedFrame::Body;
      body->home = this;
    }
    return SharedFrame(body);
  }

 private:
  friend class SharedFrame;
  // Any thread: lock-free push; the owner takes the whole list at once, so no ABA.
  void giveBack(SharedFrame::Body* body) {
    // Frames that grew large (a room list) are not kept, so the pool stays small.
    if (body->bytes.capacity() > kKeptBytes) { body->bytes = std::string(); }
    body->next = returned_.load(std::memory_order_relaxed);
    while (!returned_.compare_exchange_weak(body->next, body, std::memory_order_release, std::memory_order_relaxed)) {}
  }
  static void free(SharedFrame::Body* body) {
    while (body) delete std::exchange(body, body->next);
  }

  static constexpr size_t kKeptBytes = 4096;
  SharedFrame::Body* free_ = nullptr;  // the owner's own
  std::atomic<SharedFrame::Body*> returned_{nullptr};
};

inline void SharedFrame::release() {
  if (!body_) return;
  if (body_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    if (body_->home)
      body_->home->giveBack(body_);
    else
      delete body_;
  }
  body_ = nullptr;
}

}  // namespace ludo::server
