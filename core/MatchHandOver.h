// The hand-over of a match prepared in the real-money menu: that menu finds
// the room, the table and the opponents in GameManager_RMG, while the match
// scene reads only GameManager. Just before "GameScene_RMG" loads, every
// device copies what the match needs from the one into the other, so the
// match runs on one state that every device of the room filled alike.
// Depends on core/SessionFields.h only.
#pragma once

#include "core/SessionFields.h"

namespace ludo {

// Copies the game choice and stake, the local player's identity and wallet,
// the room facts, the opponent slots and the bot script from `menu` into
// `match` (a name or picture only when `menu` has one), and clears the offline flags. The ready count and the rejoin
// flag stay as `match` has them: the online manager keeps them for the match.
void handOverMatch(const SessionFields& menu, SessionFields& match);

}  // namespace ludo
