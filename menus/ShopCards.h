// The coin shop's cards and tab bar: ChatShopController (one chat phrase
// pack: price, name, its phrases in up to six bubbles, the buy button),
// EmojiShopController (one emoji pack: price, its pictures, the buy button)
// and ChangeStoreTabsColor (the selected tab takes the normal colour, the
// others the other colour). The pack lists make one card per pack and call
// fillData with its number. Buying pays the price from the server's balance
// (the one the menu shows) and, once paid, records the pack as owned in the
// player record. Depends on the engine, the session state, the REST client
// and accounts' PlayerRecordOperations.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class Text;
class Button;
class Sprite;
}  // namespace engine

// Pays `price` for the pack `item` ("chat:3") from the server's balance, `card`
// guarding the answer; `owned` runs once the server took the coins. Too few
// coins, or a refusal, show the not-enough-coins dialog.
void payForPack(const engine::Component& card, engine::Button* button, int price, const std::string& item,
                std::function<void()> owned);

// Groups the digits by three with a space ("0,0" with the commas as spaces): 1500 reads "1 500".
std::string shopPriceText(int price);

class ChatShopController : public engine::Component {
 public:
  engine::Text* priceText = nullptr;
  engine::Text* chatName = nullptr;
  engine::Button* button = nullptr;
  engine::Text* buttonText = nullptr;
  int price = 0;
  int index = 0;
  std::array<engine::Object*, 6> bubbles{};  // each shows a phrase in its first child's Text

  void fillData(int i);
  void buyChat();
  void buyEmoji();  // the same, recorded in the owned emoji list

 private:
  void markOwned();
};

class EmojiShopController : public engine::Component {
 public:
  engine::Text* priceText = nullptr;
  engine::Button* button = nullptr;
  engine::Text* buttonText = nullptr;
  int price = 0;
  int index = 0;
  engine::Object* parent = nullptr;  // container of the pack's pictures
  // Makes one emoji picture under `parent` (the scene's template).
  std::function<engine::Object*(engine::Object* parent)> emojiPrefab;
  std::vector<std::shared_ptr<engine::Sprite>> emojiSprites;
  int emojiPerPack = 10;
  int packsCount = 6;

  void fillData(int i);
  void buyEmoji();
};

class ChangeStoreTabsColor : public engine::Component {
 public:
  std::vector<engine::Object*> tabs;  // headers with an Image
  engine::Color normalColor = engine::Color::white();
  engine::Color otherColor = engine::Color::gray();

  void SetSelectectedTab(int index);
  void start() override;
};

}  // namespace ludo
