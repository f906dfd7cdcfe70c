#include "platform/services/Services.h"

#include "engine/Device.h"

namespace ludo::engine {

// Defined here rather than in engine/ because only platform/ knows the type;
// the engine holds the services through a deleter and never looks inside.
platform::Services& Device::services() {
  if (!services_) services_ = ServicesOwner(new platform::Services, [](platform::Services* s) { delete s; });
  return *services_;
}

}  // namespace ludo::engine
