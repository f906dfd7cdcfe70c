/*
 * Fetches the real-money session from the device's statics, separate from GameManager's.
 */
#include "core/GameManager_RMG.h"

#include "engine/Device.h"

namespace ludo {

GameManager_RMG& GameManager_RMG::Instance() { return engine::Device::current().statics<GameManager_RMG>(); }

}  // namespace ludo
