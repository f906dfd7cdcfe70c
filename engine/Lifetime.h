// "Its owner still lives", as a value callbacks can carry: guard(fn) wraps a
// callback so that calling it does nothing once the lifetime has ended. Every
// Component has one that ends when the component is destroyed (so answers of
// the platform services that arrive later are dropped), and Event listeners
// can be registered with one. Other objects that hand `this` to a later call
// may hold one too. Game thread only. Standard library only.
#pragma once

#include <memory>
#include <utility>

namespace ludo::engine {

class Lifetime {
 public:
  Lifetime() = default;
  ~Lifetime() = default;  // ends it
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  // `fn` wrapped: called with the same arguments while this lifetime lasts,
  // a no-op afterwards. The wrapper may outlive the lifetime and its owner;
  // `fn` may end the lifetime (destroy its owner) while it runs.
  template <class Fn>
  auto guard(Fn fn) const {
    return [token = watch(), fn = std::move(fn)](auto&&... args) -> void {
      if (token.expired()) return;
      fn(std::forward<decltype(args)>(args)...);
    };
  }

  // Ends it now (the owner is going away); guarded callbacks drop from here on.
  void end() { token_.reset(); }
  // A watch on this lifetime: expired once it has ended.
  std::weak_ptr<const void> watch() const { return token_; }

 private:
  std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

}  // namespace ludo::engine
