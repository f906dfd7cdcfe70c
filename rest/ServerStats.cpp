/*
 * Keeps one statistics record per device, in the device's statics.
 */
#include "rest/ServerStats.h"

#include "engine/Device.h"

namespace ludo {

ServerStats& ServerStats::current() { return engine::Device::current().statics<ServerStats>(); }

}  // namespace ludo
