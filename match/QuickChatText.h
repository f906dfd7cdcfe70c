// Checked readers for the quick-chat texts other devices send: "message;nickname"
// (room events 175 and 176) and the emoji image index of event 176, which
// must never index past the emoji pictures. Used by GameGUIController; the
// fuzz target flow_quick_chat feeds them outside input. Standard library only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ludo {

struct QuickChatText {
  std::string message;   // the phrase, or the emoji index as text
  std::string nickname;  // the sender's room nickname
};

// Splits at ";" into message and nickname (the first two fields; later ones
// are ignored). Nothing when there is no ";".
std::optional<QuickChatText> parseQuickChatText(std::string_view text);

// The picture to show for an emoji index text, among `imageCount` pictures.
// An index beyond the last picture, or below the first, shows the last one;
// a text that is not a decimal integer, or no pictures at all, shows nothing.
std::optional<size_t> emojiImageIndex(std::string_view text, size_t imageCount);

}  // namespace ludo
