/*
 * Fills the quick-chat window once and handles taps on its buttons. start() copies the emoji data
 * from the shared statics object if it is found, then adds buttons for the free phrases, the emoji
 * packs and the owned phrase packs. Each button's listener leads to one of the two send methods,
 * which raise the room event, close the window and then fill the local bubble. The two static
 * bubble methods use only their arguments, so the match flow can use them for other seats.
 */
#include "match/ChatWindowController.h"

#include "core/GameManager.h"
#include "core/StaticGameVariablesController.h"
#include "core/StaticStrings.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "match/GameGUIController.h"
#include "match/QuickChatText.h"
#include "platform/rooms/RoomClient.h"
#include "room/CurrentRoom.h"
#include "room/RoomEventCodes.h"

namespace ludo {

namespace {

// Hidden objects are searched too, so a label can be set while its window or bubble part is
// inactive.
engine::Text* textOf(engine::Object* object) {
  return object != nullptr ? object->getComponentInChildren<engine::Text>(engine::Search::IncludeInactive) : nullptr;
}

engine::Object* plainPhraseButton(engine::Object* parent) {
  auto* button = engine::Object::create("PhraseButton", parent);
  button->setSize({300, 64});
  button->addComponent<engine::Image>(engine::Color::white());
  button->addComponent<engine::Button>();
  auto* label = engine::Object::create("Text", button);
  label->setSize({290, 60});
  label->addComponent<engine::Text>("", 26);
  return button;
}

engine::Object* plainEmojiButton(engine::Object* parent) {
  auto* button = engine::Object::create("EmojiButton", parent);
  button->setSize({80, 80});
  button->addComponent<engine::Image>();
  button->addComponent<engine::Button>();
  return button;
}

// Online only, and only while in a room; offline nothing is sent.
void sendToRoom(uint8_t code, const std::string& text) {
  if (GameManager::Instance().offlineMode) return;
  auto* room = roomClient();
  // The receiver splits off the nickname and drops the message unless it belongs to the sending
  // player. The event goes to Others only, so the sender's own bubble has to be filled locally.
  if (room != nullptr && room->inRoom())
    room->raiseEvent(code, text + ";" + GameGUIController::localNickname(), protocol::Receivers::Others);
}

// With the animation state present, only the animation is started and the object's active flag is
// left alone; otherwise the bubble is activated and nothing here hides it again.
void playBubble(engine::Object* bubble) {
  if (bubble == nullptr) return;
  if (auto* animator = bubble->getComponent<engine::Animator>();
      animator != nullptr && animator->hasState("MessageBubbleAnimation"))
    animator->play("MessageBubbleAnimation");
  else
    bubble->setActive(true);
}

}  // namespace

void ChatWindowController::showPhrase(engine::Object* bubble, engine::Object* textPart, engine::Object* imagePart,
                                      const std::string& phrase) {
  // Both parts are switched on every call because the same bubble may last have shown an emoji.
  show(imagePart, false);
  show(textPart, true);
  if (auto* label = textOf(textPart)) label->text = phrase;
  playBubble(bubble);
}

void ChatWindowController::showEmoji(engine::Object* bubble, engine::Object* textPart, engine::Object* imagePart,
                                     const std::shared_ptr<engine::Sprite>& picture) {
  show(textPart, false);
  show(imagePart, true);
  if (imagePart != nullptr && picture != nullptr)
    if (auto* image = imagePart->getComponent<engine::Image>()) image->sprite = picture;
  playBubble(bubble);
}

void ChatWindowController::start() {
  // Without the statics object or its component, the header's defaults stay: 10 emoji per pack, 6
  // packs and whatever sprites the scene set.
  if (auto* carrier = engine::Object::find(StaticGameVariablesController::kObjectName))
    if (auto* statics = carrier->getComponent<StaticGameVariablesController>()) {
      emojiSprites = statics->emoji;
      emojiPerPack = statics->emojiPerPack;
      packsCount = statics->packsCount;
    }

  for (const auto& phrase : StaticStrings::chatMessages) addPhraseButton(phrase);

  auto& record = GameManager::Instance().myPlayerData;
  const std::string ownedEmoji = record.GetEmoji();
  for (int pack = 1; pack <= packsCount - 1; ++pack) {
    // Pack 1 needs no ownership, and a later pack is looked up one lower, so pack 2 is owned as
    // item 1.
    if (pack != 1 && !MyPlayerData::OwnsItem(ownedEmoji, pack - 1)) continue;
    // Image indexes run on across packs: with 10 per pack, pack 1 gives 10 to 19 and pack 2 gives
    // 20 to 29.
    for (int k = 0; k < emojiPerPack; ++k) addEmojiButton(pack * emojiPerPack + k);
  }

  const std::string ownedChats = record.GetChats();
  for (size_t pack = 0; pack < StaticStrings::chatMessagesExtended.size(); ++pack) {
    // Phrase packs are looked up by their own index, without the shift used for emoji packs.
    if (!MyPlayerData::OwnsItem(ownedChats, static_cast<int>(pack))) continue;
    for (const auto& phrase : StaticStrings::chatMessagesExtended[pack]) addPhraseButton(phrase);
  }
}

void ChatWindowController::addPhraseButton(const std::string& phrase) {
  if (gridView == nullptr) return;
  auto* object = phraseButtonTemplate ? phraseButtonTemplate(gridView) : plainPhraseButton(gridView);
  if (object == nullptr) return;
  object->setLocalScale(1.0f);
  if (auto* label = textOf(object)) label->text = phrase;
  // The phrase is captured by value because the listener outlives this call's reference.
  if (auto* button = object->getComponent<engine::Button>())
    button->onClick.addListener(lifetime(), [this, phrase] { SendMessageEvent(phrase); });
}

void ChatWindowController::addEmojiButton(int index) {
  if (horizontalEmojiView == nullptr) return;
  auto* object = emojiButtonTemplate ? emojiButtonTemplate(horizontalEmojiView) : plainEmojiButton(horizontalEmojiView);
  if (object == nullptr) return;
  object->setLocalScale(1.0f);
  // An index past the loaded sprites still gets a working button, only without a picture of its
  // own.
  if (auto* image = object->getComponent<engine::Image>())
    if (index >= 0 && index < static_cast<int>(emojiSprites.size())) image->sprite = emojiSprites[index];
  if (auto* button = object->getComponent<engine::Button>())
    button->onClick.addListener(lifetime(), [this, index] { SendMessageEventEmoji(index); });
}

// GameGUIController::ShowHideChatWindow sets the same label to "X" on opening, so both places must
// agree on the closed text.
void ChatWindowController::closeWindow() {
  show(chatWindow, false);
  if (auto* label = textOf(ChatButton)) label->text = "CHAT";
}

void ChatWindowController::SendMessageEvent(const std::string& text) {
  engine::debugLog("Button Clicked " + text);
  sendToRoom(eventCode(EnumPhoton::SendChatMessage), text);
  closeWindow();
  showPhrase(myChatBubble, myChatBubbleText, myChatBubbleImage, text);
}

void ChatWindowController::SendMessageEventEmoji(int index) {
  engine::debugLog("Button Clicked " + std::to_string(index));
  sendToRoom(eventCode(EnumPhoton::SendChatEmojiMessage), std::to_string(index));
  closeWindow();
  // The index goes through the same text check that GameGUIController applies to received emoji;
  // if it yields no image, a null picture is passed on.
  const auto picture = emojiImageIndex(std::to_string(index), emojiSprites.size());
  showEmoji(myChatBubble, myChatBubbleText, myChatBubbleImage, picture ? emojiSprites[*picture] : nullptr);
}

}  // namespace ludo
