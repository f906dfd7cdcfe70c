// The local player's picture wherever the game shows it (the waiting room,
// the match, the results): the one the session holds, else the built-in
// avatar of the player's avatar number, so a sign-in that has not brought
// the picture yet never shows an empty square. Needs a current engine::Device.
#pragma once

#include "core/SessionFields.h"

namespace ludo {

SpriteRef ownAvatar();

}  // namespace ludo
