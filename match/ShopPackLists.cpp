// The two shop pack lists (AddChatBubbles, AddEmojiBubbles): both lay out one
// card per pack the same way, so they share this file.
#include "core/StaticGameVariablesController.h"
#include "core/StaticStrings.h"
#include "engine/Object.h"
#include "match/AddChatBubbles.h"
#include "match/AddEmojiBubbles.h"

namespace ludo {

namespace {
template <class Maker>
void buildCards(const Maker& maker, engine::Object* parent, int count, std::vector<engine::Object*>& cards) {
  cards.clear();
  if (!maker || parent == nullptr) return;
  for (int i = 0; i < count; ++i) {
    auto* card = maker(parent, i);
    if (card == nullptr) continue;
    card->setLocalScale(1.0f);
    cards.push_back(card);
  }
}
}  // namespace

void AddChatBubbles::start() {
  buildCards(cardTemplate, parent, static_cast<int>(StaticStrings::chatNames.size()), cards);
}

void AddEmojiBubbles::start() {
  int packs = 6;
  if (auto* statics = StaticGameVariablesController::Instance()) packs = statics->packsCount;
  buildCards(cardTemplate, parent, packs - 1, cards);
}

}  // namespace ludo
