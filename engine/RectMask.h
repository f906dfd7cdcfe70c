// Clips the object's children to its own unrotated rectangle: outside it they
// are neither drawn nor reached by the pointer (a scrolled list's viewport).
// Masks nest: a child mask clips within its parent's. Depends on Component.
#pragma once

#include "engine/Component.h"

namespace ludo::engine {

class RectMask : public Component {};

}  // namespace ludo::engine
