// A per-device static whose type is an anonymous-namespace `Slot` of another
// file, for the test that two same-named file-local types stay apart.
#pragma once

namespace ludo::engine {
class Device;
}

namespace ludo::test {

int& otherFilesSlot(engine::Device& device);

}  // namespace ludo::test
