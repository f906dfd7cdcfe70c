/*
 * Keeps one switch pointer per device, in the device's statics.
 */
#include "rest/OnlineSwitch.h"

#include "engine/Device.h"

namespace ludo {

OnlineSwitch*& OnlineSwitch::current() { return engine::Device::current().statics<OnlineSwitch*>(); }

}  // namespace ludo
