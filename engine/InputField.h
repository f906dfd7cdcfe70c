// A text entry widget: clicking focuses it, typed text and edit keys go to it
// through Input, Return or losing focus ends the edit (onEndEdit). The
// content type filters characters and a password shows as asterisks in the
// attached Text. Depends on Selectable, Event and Text.
#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Selectable.h"

namespace ludo::engine {

class Object;
class Text;

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };

class InputField : public Selectable {
 public:
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void setText(std::string text);  // filtered and limited; fires onValueChanged when it changes
  void setTextWithoutNotify(std::string text);
  int characterLimit = 0;  // characters (not bytes); 0 means no limit
  ContentType contentType = ContentType::Standard;
  // The Text that shows the value, and the object shown while the value is empty.
  void setTextComponent(Text* text) {
    textComponent_ = text;
    refresh();
  }
  void setPlaceholder(Object* placeholder) {
    placeholder_ = placeholder;
    refresh();
  }
  bool isFocused() const;
  void activateInputField();  // focus it, as a click would
  void deactivateInputField();

  // Input only.
  void onPointerClick() override;
  void insertText(const std::string& utf8);
  void backspace();
  void endEdit();  // from Return or focus loss: fires onEndEdit
  void onDisable() override;

 private:
  std::string filtered(const std::string& candidate) const;
  void refresh();
  std::string text_;
  Text* textComponent_ = nullptr;
  Object* placeholder_ = nullptr;
};

}  // namespace ludo::engine
