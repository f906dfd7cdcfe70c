/*
 * Looks up the hook on whichever device is current at the call.
 */
#include "accounts/AccountBackend.h"

#include "engine/Device.h"

namespace ludo {

AccountBackend& AccountBackend::current() { return engine::Device::current().statics<AccountBackend>(); }

}  // namespace ludo
