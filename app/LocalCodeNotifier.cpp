/*
 * Turns message files that appear in a folder into an on-screen banner. start() records the names
 * already present, then a repeating poll collects names not seen before, reads them newest first
 * and keeps the first code addressed to this device's number. sentTo() and codeIn() are plain text
 * matching without state, while poll() and update() share the banner, the scene it came up over
 * and the pending "Hide" timer.
 */
#include "app/LocalCodeNotifier.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/AtomicFile.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "scenes/ArtLibrary.h"

namespace ludo {

// With Banner::Hidden the return comes before the banner is built, so banner and bannerText stay
// null. Polling still fills lastCode(), which is why the other methods test both pointers before
// using them.
LocalCodeNotifier* LocalCodeNotifier::install(const std::filesystem::path& outbox, Banner shown, OwnNumber ownNumber) {
  engine::Object* root = engine::Object::create("LocalCodeNotification");
  root->dontDestroyOnLoad();
  root->setSortingOrder(100);  // above every scene
  auto* notifier = root->addComponent<LocalCodeNotifier>(outbox, std::move(ownNumber));
  if (shown == Banner::Hidden) return notifier;
  engine::Object* banner = engine::Object::create("Banner", root);
  banner->setLocalPosition({360, 70});
  banner->setSize({680, 110});
  banner->addComponent<engine::Image>(scenes::ArtLibrary::sprite(scenes::ArtId::PanelDark))->raycastTarget = false;
  engine::Object* title = engine::Object::create("Title", banner);
  title->setLocalPosition({0, -28});
  title->setSize({640, 36});
  auto* titleText = title->addComponent<engine::Text>("Messages · now", 22, engine::Color::hex(0xb8bad6));
  titleText->alignment = engine::TextAlignment::MiddleLeft;
  engine::Object* text = engine::Object::create("Text", banner);
  text->setLocalPosition({0, 16});
  text->setSize({640, 56});
  auto* body = text->addComponent<engine::Text>("", 26, engine::Color::white());
  body->alignment = engine::TextAlignment::MiddleLeft;
  body->setBold(true);
  banner->setActive(false);
  notifier->banner = banner;
  notifier->bannerText = body;
  return notifier;
}

// Reads the digits right after the first "code is " and stops at the first other character: "code
// is 123456. Bye" gives "123456", "code is X1" gives "".
std::string LocalCodeNotifier::codeIn(const std::string& body) {
  const std::string marker = "code is ";
  const size_t at = body.find(marker);
  if (at == std::string::npos) return "";
  std::string digits;
  for (size_t i = at + marker.size(); i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])); ++i)
    digits += body[i];
  return digits;
}

// The message has to begin with "To: ", and the recipient is the rest of that first line. "To: +1
// 555-01" matches the number "+155501". An empty number matches nothing, so no code shows while
// the own number is unknown.
bool LocalCodeNotifier::sentTo(const std::string& message, const std::string& number) {
  const auto digitsOf = [](const std::string& text) {
    std::string kept;
    for (char c : text)
      if (c != ' ' && c != '-') kept += c;
    return kept;
  };
  const std::string marker = "To: ";
  if (!message.starts_with(marker)) return false;
  const size_t end = message.find('\n');
  const std::string recipient = message.substr(marker.size(), end == std::string::npos ? end : end - marker.size());
  return !number.empty() && digitsOf(recipient) == digitsOf(number);
}

void LocalCodeNotifier::start() {
  // This first pass only fills seen_; without it the next poll would announce old messages.
  poll(false);
  invokeRepeating("Poll", kPollSeconds, kPollSeconds, [this] { poll(true); });
}

void LocalCodeNotifier::poll(bool showNew) {
  std::error_code error;
  std::vector<std::filesystem::path> fresh;
  // A folder that cannot be opened sets the error code and yields no entries, so that poll finds
  // nothing and the next one looks again.
  for (const auto& entry : std::filesystem::directory_iterator(outbox_, error)) {
    const std::string name = entry.path().filename().string();
    // The name is marked as seen before the message is read, so one meant for another number is
    // not read again.
    if (!name.starts_with("otp-") || !seen_.insert(name).second) continue;
    fresh.push_back(entry.path());
  }
  if (!showNew || fresh.empty()) return;
  std::sort(fresh.begin(), fresh.end());  // names start with the time of writing
  const std::string number = ownNumber_ ? ownNumber_() : std::string();
  std::string code;
  for (auto path = fresh.rbegin(); path != fresh.rend() && code.empty(); ++path) {
    const auto text = engine::readWholeFile(*path);
    if (text && sentTo(*text, number)) code = codeIn(*text);
  }
  if (code.empty()) return;
  lastCode_ = code;
  if (bannerText) bannerText->text = "Your Ludo code is " + code;
  if (banner) banner->setActive(true);
  shownIn_ = device().scenes().activeScene();
  // A "Hide" still pending from an earlier code would otherwise take the new banner down early.
  cancelInvoke("Hide");
  invoke("Hide", kShownSeconds, [this] {
    if (banner) banner->setActive(false);
  });
}

// Once the screen that asked for the code is gone (the login screen, signed
// in) the code has done its work: the banner does not stay over the next
// screen (the menu, the wheel's title) for the rest of its time.
void LocalCodeNotifier::update() {
  if (banner == nullptr || !banner->activeSelf()) return;
  if (device().scenes().activeScene() == shownIn_) return;
  cancelInvoke("Hide");
  banner->setActive(false);
}

}  // namespace ludo
