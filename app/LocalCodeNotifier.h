// LocalCodeNotifier: with the embedded server there is no phone gateway, so
// one-time passwords land in the server's outbox folder. This persistent
// component watches that folder and shows each new code at the top of the
// screen the way a phone shows an incoming text, so a local player can sign
// up without opening files. Only codes sent to this device's own number are
// shown (other players may sign up on the same server at the same moment).
// Messages already there at start are not shown.
// With another server it only reads the codes, for the start-flow walker.
// Depends on the engine's objects, Text and Image, and the art library.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class Text;
}  // namespace engine

class LocalCodeNotifier : public engine::Component {
 public:
  static constexpr double kPollSeconds = 0.25;
  static constexpr double kShownSeconds = 10.0;

  // The number this device signs up with, as typed; "" while none is known.
  using OwnNumber = std::function<std::string()>;

  LocalCodeNotifier(std::filesystem::path outbox, OwnNumber ownNumber)
      : outbox_(std::move(outbox)), ownNumber_(std::move(ownNumber)) {}

  // Whether the codes show on screen: with the embedded server they do; with
  // another server (whose outbox a test run may read) they never do.
  enum class Banner { Shown, Hidden };
  // Makes the notifier (and with Banner::Shown its banner) on a persistent
  // root of the current device and returns it.
  static LocalCodeNotifier* install(const std::filesystem::path& outbox, Banner shown, OwnNumber ownNumber);

  // The digits of the newest code for this device's number, "" before the first.
  const std::string& lastCode() const { return lastCode_; }
  // The code in a message body ("... code is 123456. ..."), "" when it holds none.
  static std::string codeIn(const std::string& body);
  // Whether a message (its "To: " line) was sent to `number`; the spaces and
  // hyphens people type between the digits do not count.
  static bool sentTo(const std::string& message, const std::string& number);

  engine::Object* banner = nullptr;
  engine::Text* bannerText = nullptr;

  void start() override;
  void update() override;  // a code goes with the screen it came up over

 private:
  void poll(bool showNew);

  std::filesystem::path outbox_;
  OwnNumber ownNumber_;
  std::set<std::string> seen_;
  std::string lastCode_;
  std::string shownIn_;  // the scene the banner came up over
};

}  // namespace ludo
