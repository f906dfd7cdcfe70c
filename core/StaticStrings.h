// The fixed configuration of the app: service ids, share and invite texts,
// reward amounts, time-outs, preference keys and the quick-chat catalogue.
// Read by every subsystem; nothing writes these at run time. Standard library only.
#pragma once

#include <string>
#include <vector>

namespace ludo {

struct StaticStrings {
  // [SECTION] Identity of the app and its services (deployment configuration)
  static inline const std::string AndroidPackageName = "com.tallyboard.ludo";
  static inline const std::string PlayFabTitleID = "4C7E2";  // five hex digits
  static inline const std::string PhotonAppID = "7f3c1a52-9d4e-4b8a-a6f1-2c5e8d0b3a91";
  static inline const std::string PhotonChatID = "b2e84f17-6a3d-4c9e-8f05-d1a7c3e96b24";

  // [SECTION] Texts shown to the player or handed to share dialogs
  static inline const std::string notificationTitle = "Ludo";
  static inline const std::string notificationMessage = "Get your free spin!";
  static inline const std::string facebookShareLinkTitle = "I'm playing Ludo!. Available on Android and iOS.";
  static inline const std::string SharePrivateLinkMessage = "Join me in Ludo. My PRIVATE ROOM CODE is:";
  static inline const std::string SharePrivateLinkMessage2 = "Download Ludo from:";
  static inline const std::string ShareScreenShotText =
      "I finished game in Ludo. It's my score :-) Join me and download Ludo:";
  static inline const std::string facebookInviteMessage = "Come play this great game!";
  static inline const std::string waitingForOpponent = "Waiting for your opponent";

  // [SECTION] Amounts and time-outs
  static inline const float WaitTimeUntilStartWithBots = 7.0f;       // seconds
  static inline const int initCoinsCountGuest = 99999;               // coins
  static inline const int initCoinsCountFacebook = 11000;            // coins
  static inline const int rewardForVideoAd = 100;                    // coins
  static inline const int rewardCoinsForFriendInvite = 250;          // coins
  static inline const int rewardCoinsForShareViaFacebook = 50;       // coins
  static inline const float photonDisconnectTimeout = 60000.0f;      // milliseconds
  static inline const float photonDisconnectTimeoutLong = 60000.0f;  // milliseconds
  static inline const std::vector<int> bidValues = {100};
  static inline const bool isFourPlayerModeEnabled = true;
  // A rename to exactly this text is ignored by the main menu.
  static inline const std::string addCoinsHackString = "~reserved~name";

  // [SECTION] Preference keys. Each holds an int: 0 (or absent) means on, 1 means off.
  static inline const std::string SoundsKey = "EnableSounds";
  static inline const std::string VibrationsKey = "EnableVibrations";
  static inline const std::string NotificationsKey = "EnableNotifications";
  static inline const std::string FriendsRequestesKey = "EnableFriendsRequestes";
  static inline const std::string PrivateRoomKey = "EnablePrivateRoomRequestes";

  // [SECTION] Quick-chat catalogue. The free phrases, then the six packs sold in
  // the chat shop (name, six phrases, price). Texts are byte-exact: some carry a
  // typographic apostrophe and combining marks that peers display as sent.
  static inline const std::vector<std::string> chatMessages = {
      "Please don't kill",
      "Play Fast",
      "I will eat you",
      "You are good",
      "Well played",
      "Today is your day",
      "Hehehe",
      "Unlucky",
      "Thanks",
      "Yeah",
      "Remove Blockade",
      "Good Game",
      "Oops",
      "Today is my day",
      "All the best",
      "Hi",
      "Hello",
      "Nice move",
  };
  static inline const std::vector<std::string> chatNames = {
      "Boost'em UP", "Emo", "Push'em UP", "Keep it Short", "Giggle'em UP", "Chat’em UP",
  };
  static inline const std::vector<std::vector<std::string>> chatMessagesExtended = {
      {"Prove them wrong", "No guts, no story", "Screw it, let’s do it!", "Keep going. Be all in.",
       "Leave no stone unturned", "You nailed it!"},
      {"(˘︹˘)", "(ง︡'-'︠)ง", "(╥︣﹏᷅╥)", "(✿◠‿◠)", "（ っ＾▿＾）", "(≖_≖)"},
      {"Yes! Yes! You can do it!", "Master shot.", "Kill some more", "Let's finish this", "You are the fastest.",
       "Keep going bruhh."},
      {"2F4U", "FTW", "IKR", "LMAO", "XOXOXOX", "TYT"},
      {"BAHAHA", "heehee", "Yeeehahahah", "hahahaha", "muahahah", "MMMMMMM"},
      {"Yes!", "No!", "Maybe", "Sure", "Alright", "God knows"},
  };
  static inline const std::vector<int> chatPrices = {500, 1000, 1500, 2000, 2500, 3000};
  // Price of emoji shop entry i, which sells emoji pack i + 1.
  static inline const std::vector<int> emojisPrices = {750, 1250, 1800, 2250, 2750};
};

}  // namespace ludo
