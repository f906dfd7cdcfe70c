/*
 * Fills the shop's cards from static lists, sells their packs and colours the tabs. A buy method
 * names the item by kind and number and gives payForPack a callback, which runs only when the
 * server's answer holds a row marking the deduction. The callback then records the pack for the
 * player and turns the button to "Owned". fillData must come before a purchase, since it sets the
 * index and price the purchase uses.
 */
#include "menus/ShopCards.h"

#include "accounts/PlayerRecordOperations.h"
#include "core/GameManager.h"
#include "core/MyPlayerData.h"
#include "core/NumberText.h"
#include "core/StaticGameVariablesController.h"
#include "core/StaticStrings.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "menus/InitMenuScript.h"
#include "rest/AnswerModels.h"
#include "rest/CoinBalance.h"
#include "rest/RestClient.h"

namespace ludo {

namespace {

// Either pointer may be null, so a card without a caption still gets its button locked.
void own(engine::Button* button, engine::Text* caption) {
  if (button) button->setInteractable(false);
  if (caption) caption->text = "Owned";
}

void showNoCoins() { InitMenuScript::showPanel(GameManager::Instance().dialog, true); }

// Not enough coins: the dialog, and nothing is taken. A balance equal to the
// price is enough. The balance is the server's, the one the menu shows.
bool canPay(int price) {
  if (GameManager::Instance().coinsCount >= price) return true;
  showNoCoins();
  return false;
}

}  // namespace

// The server takes the price from the balance; the pack is the player's once
// it did. The button waits meanwhile, so a second tap cannot pay twice.
void payForPack(const engine::Component& card, engine::Button* button, int price, const std::string& item,
                std::function<void()> owned) {
  // This first check uses the balance held here and spares a pointless request; the server's
  // answer below still decides.
  if (!canPay(price)) return;
  if (button) button->setInteractable(false);
  RestClient::current().BuyShopItem(
      price, item, card.guarded([button, owned = std::move(owned)](const Deduct& answer) {
        // Rows are read in order. Each readable balance is stored even when no coins were taken,
        // so the number shown follows the server. The first row with the marker completes the sale
        // and ends the reading, which keeps owned from running twice.
        for (const CoinDeduct& row : answer.result_push) {
          if (auto balance = numberToInt(row.current_coin_balance)) storeServerBalance(*balance);
          if (row.status == kDeductRowMarker) {
            owned();
            return;
          }
        }
        // Reached when no row had the marker, an empty list included. That counts as a refusal, so
        // the button is given back for a later try.
        if (button) button->setInteractable(true);
        showNoCoins();
      }),
      card.guarded([button, item](const RestFailure& failure) {
        // A failed request says nothing about the player's coins, so a notice appears instead of
        // the coin dialog.
        engine::debugLogWarning("The shop could not sell " + item + ": " + failure.message);
        if (button) button->setInteractable(true);
        if (InitMenuScript* menu = InitMenuScript::Instance()) menu->showNotice("The shop did not answer: try again");
      }));
}

std::string shopPriceText(int price) {
  std::string digits = std::to_string(price < 0 ? -price : price);
  // Single digits are padded to two: 5 reads "05" and 0 reads "00".
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A space goes in where the digits still to come divide by three: in 12500 three remain at i =
    // 2, giving "12 500". The test on i keeps 100 from starting with a space.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return price < 0 ? "-" + grouped : grouped;
}

// [SECTION] Chat pack card

void ChatShopController::fillData(int i) {
  index = i;
  if (i < 0 || i >= static_cast<int>(StaticStrings::chatPrices.size())) return;
  price = StaticStrings::chatPrices[static_cast<size_t>(i)];
  if (priceText) priceText->text = shopPriceText(price);
  if (chatName && i < static_cast<int>(StaticStrings::chatNames.size()))
    chatName->text = StaticStrings::chatNames[static_cast<size_t>(i)];
  const auto& phrases = StaticStrings::chatMessagesExtended[static_cast<size_t>(i)];
  // Bubbles beyond the pack's phrases are hidden: four phrases leave the last two of six dark.
  // Phrases past the last bubble are not shown.
  for (size_t j = 0; j < bubbles.size(); ++j) {
    engine::Object* bubble = bubbles[j];
    if (!bubble) continue;
    const bool used = j < phrases.size();
    bubble->setActive(used);
    if (used && bubble->childCount() > 0)
      if (auto* text = bubble->child(0)->getComponent<engine::Text>()) text->text = phrases[j];
  }
  const std::string owned = GameManager::Instance().myPlayerData.GetChats();
  if (!owned.empty() && MyPlayerData::OwnsItem(owned, i)) own(button, buttonText);
}

void ChatShopController::markOwned() { own(button, buttonText); }

void ChatShopController::buyChat() {
  // The number is copied for the callback, so the pack that was paid for is recorded even if
  // fillData gives the card another index before the answer comes.
  const int pack = index;
  payForPack(*this, button, price, "chat:" + std::to_string(pack), [this, pack] {
    PlayerRecordOperations::updateBoughtChats(pack);
    markOwned();
  });
}

void ChatShopController::buyEmoji() {
  const int pack = index;
  payForPack(*this, button, price, "emoji:" + std::to_string(pack), [this, pack] {
    PlayerRecordOperations::UpdateBoughtEmojis(pack);
    markOwned();
  });
}

// [SECTION] Emoji pack card

void EmojiShopController::fillData(int i) {
  // Pictures and pack sizes come from the shared holder when the scene has one; otherwise the
  // card's own values stay in use.
  if (auto* holder = engine::Object::find(StaticGameVariablesController::kObjectName))
    if (auto* statics = holder->getComponent<StaticGameVariablesController>()) {
      emojiSprites = statics->emoji;
      emojiPerPack = statics->emojiPerPack;
      packsCount = statics->packsCount;
    }
  index = i;
  if (i < 0 || i >= static_cast<int>(StaticStrings::emojisPrices.size())) return;
  price = StaticStrings::emojisPrices[static_cast<size_t>(i)];
  if (priceText) priceText->text = shopPriceText(price);
  // Card i shows emoji pack i + 1: pack 0 is everyone's.
  for (int k = 0; k < emojiPerPack && emojiPrefab && parent; ++k) {
    // With 10 pictures per pack, card 0 starts at picture 10 and card 2 at picture 30. A list that
    // is too short ends the loop early.
    const size_t picture = static_cast<size_t>(emojiPerPack * (i + 1) + k);
    if (picture >= emojiSprites.size()) break;
    engine::Object* made = emojiPrefab(parent);
    if (auto* image = made->getComponent<engine::Image>()) image->sprite = emojiSprites[picture];
  }
  // Ownership goes by the card's number i, not by picture pack i + 1; buyEmoji records the same
  // number.
  const std::string owned = GameManager::Instance().myPlayerData.GetEmoji();
  if (!owned.empty() && MyPlayerData::OwnsItem(owned, i)) own(button, buttonText);
}

void EmojiShopController::buyEmoji() {
  const int pack = index;
  payForPack(*this, button, price, "emoji:" + std::to_string(pack), [this, pack] {
    PlayerRecordOperations::UpdateBoughtEmojis(pack);
    own(button, buttonText);
  });
}

// [SECTION] Tab bar

void ChangeStoreTabsColor::start() {
  // The colour of tab 2 must be read before the first selection repaints the tabs, because it
  // becomes the selected colour.
  if (tabs.size() > 2 && tabs[2])
    if (auto* image = tabs[2]->getComponent<engine::Image>()) normalColor = image->color;
  SetSelectectedTab(2);
}

void ChangeStoreTabsColor::SetSelectectedTab(int index) {
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (!tabs[i]) continue;
    if (auto* image = tabs[i]->getComponent<engine::Image>())
      image->color = static_cast<int>(i) == index ? normalColor : otherColor;
  }
}

}  // namespace ludo
