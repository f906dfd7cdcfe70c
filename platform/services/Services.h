// The outside services of one running app, owned by its engine::Device
// (device.services()) and destroyed with it, after its objects and statics:
// the HTTP client and the account, room and chat clients, the social network
// SDK, the ad networks, and the device's share sheet, connectivity, vibration,
// link opener and notifications. The App fills
// the slots from its command line, the test World and the tests with fakes or
// in-process clients; slots with a desktop default make it on first use.
// Adding a service is one slot here. Depends on every service interface and
// the desktop defaults.
#pragma once

#include "platform/accounts/AccountClient.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/device/Connectivity.h"
#include "platform/device/DesktopConnectivity.h"
#include "platform/device/DesktopShareSheet.h"
#include "platform/device/DesktopUrlOpener.h"
#include "platform/device/DesktopVibration.h"
#include "platform/device/ShareSheet.h"
#include "platform/device/UrlOpener.h"
#include "platform/device/Vibration.h"
#include "platform/http/HttpClient.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/notifications/Notifications.h"
#include "platform/rooms/ChatClient.h"
#include "platform/rooms/RoomClient.h"
#include "platform/services/Service.h"
#include "platform/social/SocialSdk.h"
#include "platform/social/UnavailableSocialSdk.h"

namespace ludo::platform {

class Services {
 public:
  // Destroyed in reverse order: clients that send through the HTTP client go before it.
  Service<HttpClient> http;         // empty: REST requests fail as network errors
  Service<AccountClient> accounts;  // empty: account writes are dropped with a log line
  Service<RoomClient> room;         // empty: no realtime service
  Service<ChatClient> chat;         // empty: no presence service
  Service<SocialSdk, UnavailableSocialSdk> social;
  Service<AdSdk, SimulatedAdSdk> ads;
  Service<ShareSheet, DesktopShareSheet> shareSheet;
  Service<Connectivity, DesktopConnectivity> connectivity;
  Service<Vibration, DesktopVibration> vibration;
  Service<UrlOpener, DesktopUrlOpener> urlOpener;
  Service<Notifications, DesktopNotifications> notifications;  // the default keeps its schedule in memory
};

}  // namespace ludo::platform
