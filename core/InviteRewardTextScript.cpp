/*
 * Composes the reward label when the component awakes, taking the amount from StaticStrings so the
 * text follows that value.
 */
#include "core/InviteRewardTextScript.h"

#include <string>

#include "core/StaticStrings.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace ludo {

void InviteRewardTextScript::awake() {
  if (auto* label = gameObject().getComponent<engine::Text>())
    label->text = "Earn " + std::to_string(StaticStrings::rewardCoinsForFriendInvite) + " coins";
}

}  // namespace ludo
