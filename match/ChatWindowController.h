// The match's quick-chat window: the free phrases, the phrase packs and emoji
// packs the player owns, and the local player's speech bubble. A tap sends
// the phrase or emoji to the room (not offline) and shows it in the bubble.
// Depends on the engine, the session state, StaticGameVariablesController and the room client.
//
// Scene wiring: `gridView`, `horizontalEmojiView`, `chatWindow`, `ChatButton`,
// `myChatBubble` (with an Animator state "MessageBubbleAnimation"),
// `myChatBubbleText`, `myChatBubbleImage`; optionally the two button makers.
// The window is filled once, at start().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class Sprite;
}  // namespace engine

class ChatWindowController : public engine::Component {
 public:
  // Makes one button under `parent` and returns its object. A phrase button
  // carries its Text on its first child, an emoji button its Image on itself.
  // Left empty, plain buttons are made.
  using ButtonMaker = std::function<engine::Object*(engine::Object* parent)>;

  engine::Object* gridView = nullptr;
  engine::Object* horizontalEmojiView = nullptr;
  ButtonMaker phraseButtonTemplate;
  ButtonMaker emojiButtonTemplate;
  engine::Object* chatWindow = nullptr;
  engine::Object* ChatButton = nullptr;  // its Text reads "CHAT" while the window is closed
  engine::Object* myChatBubble = nullptr;
  engine::Object* myChatBubbleText = nullptr;
  engine::Object* myChatBubbleImage = nullptr;
  std::vector<std::shared_ptr<engine::Sprite>> emojiSprites;
  int emojiPerPack = 10;
  int packsCount = 6;

  // Sends a phrase (room event 175, not offline) and shows it in the local bubble.
  void SendMessageEvent(const std::string& text);
  // Sends an emoji image index (room event 176, not offline) and shows it.
  void SendMessageEventEmoji(int index);

  // Fills a speech bubble and plays its animation (a bubble without an
  // animator is simply shown): the phrase in its text part with the image
  // part hidden, or the picture in its image part with the text part hidden
  // (a null picture leaves the one it shows).
  // Used for the local bubble here and for the senders' bubbles by GameGUIController.
  static void showPhrase(engine::Object* bubble, engine::Object* textPart, engine::Object* imagePart,
                         const std::string& phrase);
  static void showEmoji(engine::Object* bubble, engine::Object* textPart, engine::Object* imagePart,
                        const std::shared_ptr<engine::Sprite>& picture);

  void start() override;

 private:
  void addPhraseButton(const std::string& phrase);
  void addEmojiButton(int index);
  void closeWindow();
};

}  // namespace ludo
