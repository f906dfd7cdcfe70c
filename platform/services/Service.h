// One slot of platform::Services: the implementation of one outside service
// the app uses, owned by the slot. A slot with a default (the desktop
// implementation) makes it on first use; a slot without one stays empty until
// the app or a test installs something, and callers read empty as "this app
// has no such service". Standard library only.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace ludo::platform {

template <class Interface, class Default = void>
class Service {
 public:
  // The installed implementation; when there is none, the default made now,
  // or null for a slot without a default.
  Interface* get() {
    if constexpr (!std::is_void_v<Default>)
      if (!object_) object_ = std::make_unique<Default>();
    return object_.get();
  }
  Interface* operator->() { return get(); }
  Interface& operator*() { return *get(); }

  // Installs a new implementation (the one before is destroyed first) and
  // returns it, so a test can keep a reference to the fake it put in.
  template <class Implementation = Interface, class... Args>
  Implementation& emplace(Args&&... args) {
    object_.reset();
    auto object = std::make_unique<Implementation>(std::forward<Args>(args)...);
    auto& installed = *object;
    object_ = std::move(object);
    return installed;
  }
  // Installs `object`, or empties the slot with null.
  void reset(std::unique_ptr<Interface> object = nullptr) {
    object_.reset();
    object_ = std::move(object);
  }

 private:
  std::unique_ptr<Interface> object_;
};

}  // namespace ludo::platform
