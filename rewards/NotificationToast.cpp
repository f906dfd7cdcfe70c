/*
 * Builds one persistent toast per device and feeds it from a repeating poll of the notifications
 * service. ensure creates the object tree and registers the component, start begins the polling,
 * and poll writes the text, shows the bar and schedules its hiding.
 */
#include "rewards/NotificationToast.h"

#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "platform/notifications/Notifications.h"
#include "platform/services/Services.h"

namespace ludo {

namespace {
NotificationToast*& instance() { return engine::Device::current().statics<NotificationToast*>(); }
}  // namespace

NotificationToast& NotificationToast::ensure() {
  if (instance()) return *instance();
  engine::Object* root = engine::Object::create("NotificationToast");
  root->setSize({720, 1280});
  root->setSortingOrder(900);  // above the scenes, below an ad
  root->dontDestroyOnLoad();
  auto* component = root->addComponent<NotificationToast>();
  engine::Object* bar = engine::Object::create("Toast", root);
  bar->setLocalPosition({360, 70});
  bar->setSize({680, 96});
  bar->addComponent<engine::Image>(engine::Color::hex(0x2b2d5c, 0.95f))->raycastTarget = false;
  engine::Object* label = engine::Object::create("Text", bar);
  label->setSize({640, 90});
  component->toastText = label->addComponent<engine::Text>("", 26, engine::Color::white());
  component->toast = bar;
  // Only the bar is switched off; the component sits on the root, so polling goes on while nothing
  // is shown.
  bar->setActive(false);
  instance() = component;
  return *component;
}

void NotificationToast::start() {
  invokeRepeating("Poll", kPollSeconds, kPollSeconds, [this] { poll(); });
}

void NotificationToast::onDestroy() {
  if (instance() == this) instance() = nullptr;
}

void NotificationToast::poll() {
  const auto due = device().services().notifications->deliverDue(device().time().wallClock());
  if (due.empty()) return;
  // Of several notifications returned by one poll, only the last in the list is displayed.
  const platform::Notification& latest = due.back();
  lastShown_ = latest.title + ": " + latest.text;
  if (toastText) toastText->text = lastShown_;
  if (toast) toast->setActive(true);
  // Without this, a toast arriving 3 seconds after another would be hidden by the older timer
  // after 2 seconds instead of 5.
  cancelInvoke("Hide");
  invoke("Hide", kShownSeconds, [this] {
    if (toast) toast->setActive(false);
  });
}

}  // namespace ludo
