// Sits on a pawn's highlight marker and remembers its own and its parent's
// screen object when created; the marker follows the pawn as its child, so
// nothing more is needed. Placed by the match scene. Depends on the engine.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace ludo {

class HighlightFollowPawn : public engine::Component {
 public:
  engine::Object* rect = nullptr;        // the marker itself
  engine::Object* parentRect = nullptr;  // the pawn it sits on

  void awake() override {
    rect = &gameObject();
    parentRect = gameObject().parent();
  }
};

}  // namespace ludo
