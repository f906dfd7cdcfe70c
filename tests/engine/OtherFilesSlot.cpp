/*
 * Keys a device's statics by a file-local type and returns its int by reference.
 */
#include "tests/engine/OtherFilesSlot.h"

#include "engine/Device.h"

namespace ludo::test {
namespace {

struct Slot {
  int value = 0;
};

}  // namespace

int& otherFilesSlot(engine::Device& device) { return device.statics<Slot>().value; }

}  // namespace ludo::test
