/*
 * Splits incoming chat text into message and nickname, and turns an emoji index text into an index
 * inside the picture list.
 */
#include "match/QuickChatText.h"

#include "rules/EventTexts.h"

namespace ludo {

std::optional<QuickChatText> parseQuickChatText(std::string_view text) {
  const size_t first = text.find(';');
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view rest = text.substr(first + 1);
  // Without a second ";" find returns npos and substr takes the whole rest, so "hi;abc" and
  // "hi;abc;x" both give "abc".
  const std::string_view nickname = rest.substr(0, rest.find(';'));
  return QuickChatText{std::string(text.substr(0, first)), std::string(nickname)};
}

std::optional<size_t> emojiImageIndex(std::string_view text, size_t imageCount) {
  if (imageCount == 0) return std::nullopt;
  const auto index = rules::parseDecimal(text);
  if (!index) {
    // Digits too many for an int are still an index beyond the last picture.
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    // With 12 pictures, "99999999999" shows picture 11, while "12a" or a lone "-" shows nothing.
    const bool integer = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    return integer ? std::optional<size_t>(imageCount - 1) : std::nullopt;
  }
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (*index < 0 || static_cast<size_t>(*index) >= imageCount) return imageCount - 1;
  return static_cast<size_t>(*index);
}

}  // namespace ludo
