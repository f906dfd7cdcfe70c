// Memory for the completion handlers of one network thread's reads and
// writes: freed blocks are kept by size and handed out again, so the steady
// stream of reads and writes of many connections allocates nothing (the I/O
// library's own cache keeps one or two blocks per thread, far fewer than the
// operations a thread has in flight). Only the owning thread allocates and
// frees. Standard library only; the server wraps its handlers with pooled().
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace ludo::server {

class HandlerPool {
 public:
  HandlerPool() = default;
  HandlerPool(const HandlerPool&) = delete;
  HandlerPool& operator=(const HandlerPool&) = delete;
  ~HandlerPool() {
    for (auto& blocks : free_)
      for (void* block : blocks) ::operator delete(block);
  }

  void* allocate(size_t bytes) {
    const size_t kind = kindOf(bytes);
    if (kind == kKinds) return ::operator new(bytes);
    auto& blocks = free_[kind];
    if (blocks.empty()) return ::operator new(kSmallest << kind);
    void* block = blocks.back();
    blocks.pop_back();
    return block;
  }
  void deallocate(void* block, size_t bytes) {
    const size_t kind = kindOf(bytes);
    if (kind == kKinds) {
      ::operator delete(block);
      return;
    }
    free_[kind].push_back(block);
  }

 private:
  static constexpr size_t kSmallest = 64;
  static constexpr size_t kKinds = 7;  // 64 bytes to 4 KiB
  static size_t kindOf(size_t bytes) {
    size_t kind = 0;
    while (kind < kKinds && (kSmallest << kind) < bytes) ++kind;
    return kind;
  }
  std::vector<void*> free_[kKinds];
};

template <class T>
class PooledAllocator {
 public:
  using value_type = T;
  explicit PooledAllocator(HandlerPool& pool) noexcept : pool_(&pool) {}
  template <class U>
  PooledAllocator(const PooledAllocator<U>& other) noexcept : pool_(other.pool_) {}
  T* allocate(size_t n) { return static_cast<T*>(pool_->allocate(sizeof(T) * n)); }
  void deallocate(T* p, size_t n) noexcept { pool_->deallocate(p, sizeof(T) * n); }
  template <class U>
  bool operator==(const PooledAllocator<U>& other) const noexcept {
    return pool_ == other.pool_;
  }
  template <class U>
  bool operator!=(const PooledAllocator<U>& other) const noexcept {
    return pool_ != other.pool_;
  }

 private:
  template <class>
  friend class PooledAllocator;
  HandlerPool* pool_;
};

// A completion handler whose operations take their memory from `pool`.
template <class Handler>
class PooledHandler {
 public:
  using allocator_type = PooledAllocator<Handler>;
  PooledHandler(HandlerPool& pool, Handler handler) : pool_(&pool), handler_(std::move(handler)) {}
  allocator_type get_allocator() const noexcept { return allocator_type(*pool_); }
  template <class... Args>
  void operator()(Args&&... args) {
    handler_(std::forward<Args>(args)...);
  }

 private:
  HandlerPool* pool_;
  Handler handler_;
};

template <class Handler>
PooledHandler<std::decay_t<Handler>> pooled(HandlerPool& pool, Handler&& handler) {
  return PooledHandler<std::decay_t<Handler>>(pool, std::forward<Handler>(handler));
}

}  // namespace ludo::server
