/*
 * Holds the field's value as UTF-8 and edits it by whole characters. Typing and backspace both
 * build a complete candidate text and pass it to setText(), which filters it, stores it, refreshes
 * the display and then notifies listeners. Focus itself lives in the device's Input, which calls
 * back into endEdit() when it moves away.
 */
#include "engine/InputField.h"

#include "engine/Device.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace ludo::engine {

namespace {
// Splits UTF-8 into code points (each as its bytes); broken bytes are dropped.
std::vector<std::string> codePoints(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0x41 is 1, 0xC3 is 2, 0xE2 is 3, 0xF0 is 4; a stray
    // continuation byte such as 0x80 gives 0.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    bool ok = n > 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) >> 6) == 0x2;
    if (ok) out.push_back(s.substr(i, n));
    // After a broken sequence just one byte is skipped, so 0xC3 followed by 'a' still yields the
    // 'a'.
    i += ok ? n : 1;
  }
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

std::string InputField::filtered(const std::string& candidate) const {
  std::string out;
  size_t count = 0;
  bool seenDot = false;
  for (const auto& cp : codePoints(candidate)) {
    // The limit counts kept characters: a Pin limited to 4 turns "1a2b34" into "1234".
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    const bool ascii = cp.size() == 1;
    const char c = cp[0];
    bool keep = true;
    switch (contentType) {
      case ContentType::Standard:
      case ContentType::Password: keep = !ascii || static_cast<unsigned char>(c) >= 0x20; break;
      case ContentType::Pin: keep = ascii && isDigit(c); break;
      // A minus is accepted just as the first kept character, so "1-2" becomes "12".
      case ContentType::IntegerNumber: keep = ascii && (isDigit(c) || (c == '-' && out.empty())); break;
      case ContentType::DecimalNumber:
        keep = ascii && (isDigit(c) || (c == '-' && out.empty()) || (c == '.' && !seenDot));
        if (c == '.' && keep) seenDot = true;
        break;
      case ContentType::Alphanumeric: keep = ascii && (isDigit(c) || isAlpha(c)); break;
      case ContentType::Name: keep = !ascii || isAlpha(c) || c == ' ' || c == '-' || c == '\''; break;
      case ContentType::EmailAddress:
        keep = ascii && (isDigit(c) || isAlpha(c) ||
                         std::string_view("@.!#$%&'*+/=?^_`{|}~-").find(c) != std::string_view::npos);
        break;
    }
    if (!keep) continue;
    out += cp;
    ++count;
  }
  return out;
}

void InputField::setTextWithoutNotify(std::string text) {
  text_ = filtered(text);
  refresh();
}

void InputField::setText(std::string text) {
  std::string next = filtered(text);
  // Compared after filtering, so typing a rejected character fires no event.
  if (next == text_) return;
  text_ = std::move(next);
  refresh();
  onValueChanged.invoke(text_);
}

void InputField::refresh() {
  if (textComponent_) {
    // One asterisk per character, not per byte: a two-byte letter shows one.
    textComponent_->text = contentType == ContentType::Password || contentType == ContentType::Pin
                               ? std::string(codePoints(text_).size(), '*')
                               : text_;
  }
  if (placeholder_) placeholder_->setActive(text_.empty());
}

bool InputField::isFocused() const { return device().input().focused() == this; }

void InputField::activateInputField() {
  if (interactable() && isActiveAndEnabled()) device().input().setFocus(this);
}

void InputField::deactivateInputField() {
  // The check keeps this from taking focus away from another field.
  if (isFocused()) device().input().setFocus(nullptr);
}

void InputField::onPointerClick() { activateInputField(); }

// Refilters the whole text so rules hold across inserts: in a DecimalNumber "1.5" plus ".2" gives
// "1.52".
void InputField::insertText(const std::string& utf8) { setText(text_ + utf8); }

void InputField::backspace() {
  auto points = codePoints(text_);
  if (points.empty()) return;
  points.pop_back();
  std::string next;
  for (auto& p : points) next += p;
  setText(std::move(next));
}

void InputField::endEdit() { onEndEdit.invoke(text_); }

// Giving up focus here also fires onEndEdit, through setFocus().
void InputField::onDisable() { deactivateInputField(); }

}  // namespace ludo::engine
