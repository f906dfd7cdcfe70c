/*
 * Hands out the session object held in the current device's statics.
 */
#include "core/GameManager.h"

#include "engine/Device.h"

namespace ludo {

GameManager& GameManager::Instance() { return engine::Device::current().statics<GameManager>(); }

}  // namespace ludo
