/*
 * Sets up the waiting screen for creating or joining a private table, showing one avatar place and
 * hiding the other.
 */
#include "menus/SetMyData_RMG.h"

#include "core/GameManager_RMG.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "menus/InitMenuScript_RMG.h"
#include "online/ControlAvatars_RMG.h"

namespace ludo {

void SetMyData_RMG::MatchPlayer() {
  const InitMenuScript_RMG* menu = InitMenuScript_RMG::Instance();
  // Read at the moment of the call, so SetContestCreation() has to come before MatchPlayer().
  // Without a menu the screen is set up for joining.
  const bool creating = menu != nullptr && menu->isCreatingContest;
  show(createContestAvatar, creating);
  show(joinContestAvatar, !creating);
  const auto& session = GameManager_RMG::Instance();
  if (engine::Object* place = creating ? createContestAvatar : joinContestAvatar; place != nullptr && session.avatarMy)
    if (auto* image = place->getComponent<engine::Image>()) image->sprite = session.avatarMy;
  if (controlAvatars_RMG != nullptr) controlAvatars_RMG->reset();
}

void SetMyData_RMG::setBackButton(bool shown) { show(backButton, shown); }

}  // namespace ludo
