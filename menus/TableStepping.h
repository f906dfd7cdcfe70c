// The table stepping of the setup screens (GameConfigrationController and its
// real-money twin): the minus and plus buttons move the session's table index
// within the table list of the chosen kind. Depends on core/SessionFields.h.
#pragma once

#include <vector>

#include "core/SessionFields.h"

namespace ludo {

namespace engine {
class Object;
}

// Makes `table` the session's current table: its entry fee, its prize and the
// stake that labels its rooms.
void makeTableCurrent(SessionFields& session, const Betting& table);

// Moves the session's table index one down (`step` <= 0) or up, keeps it
// inside `tables` and makes that table current; minus and plus (either may be
// null) stay usable as far as the index can still move. An empty list turns
// both off, sets the index to 0 and keeps the table chosen before.
void stepTable(SessionFields& session, const std::vector<Betting>& tables, int step, engine::Object* minusButton,
               engine::Object* plusButton);

}  // namespace ludo
