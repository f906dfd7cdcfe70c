// The JSON models of the REST backend: the auth API's request bodies and
// answer, and the game API's `result_push` rows, each with its field table.
// ludo-server writes the answers and reads the bodies through these tables;
// the client writes the bodies and reads the answers (rest/AnswerModels.h has
// its reading rules). Depends on JsonModel.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/JsonModel.h"

namespace ludo::protocol::rest {

// [SECTION] Auth API requests (POST bodies, fields written in table order)

// "auth/GetUser"
struct Register {
  int languageTypeId = 0;         // language code of the client
  std::optional<std::string> mn;  // phone number as typed
  int ty = 0;                     // client type code

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("languageTypeId", self.languageTypeId);
    field("mn", self.mn);
    field("ty", self.ty);
  }
};

// "Auth/VerifyMobileNumber"
struct RefferScreen {
  std::optional<std::string> mn;   // phone number
  std::optional<std::string> nm;   // profile name
  std::optional<std::string> rc;   // referral code
  std::optional<std::string> tkn;  // the stored user key "UK"
  int ty = 0;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("mn", self.mn);
    field("nm", self.nm);
    field("rc", self.rc);
    field("tkn", self.tkn);
    field("ty", self.ty);
  }
};

// "Auth/VerifyOtp" and, with `otp` empty, "Auth/ResendOtpForLoginSignUp"
struct Otp {
  std::optional<std::string> mn;
  std::optional<std::string> otp;  // as typed
  std::optional<std::string> tkn;  // the stored user key "UK"
  int ty = 0;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("mn", self.mn);
    field("otp", self.otp);
    field("tkn", self.tkn);
    field("ty", self.ty);
  }
};

// [SECTION] Auth API answer

struct SinupRes {
  std::string tkn;            // any JSON value; text as is, other values as JSON text
  std::string nm;             // text; the service sends null when it has no name
  std::string img;            // any JSON value
  std::string uk;             // user key for the OTP steps
  std::string token_type;     // any JSON value
  std::string refresh_token;  // any JSON value
  bool isprofileactivated = false;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("tkn", self.tkn, Rule::AnyValue);
    field("nm", self.nm, Rule::NullWhenEmpty);
    field("img", self.img, Rule::AnyValue);
    field("uk", self.uk);
    field("token_type", self.token_type, Rule::AnyValue);
    field("refresh_token", self.refresh_token, Rule::AnyValue);
    field("isprofileactivated", self.isprofileactivated);
  }
};

// Every auth call answers with this model.
struct Sinup {
  int rs = 0;  // answer code, see optApiResponse
  SinupRes res;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("rs", self.rs);
    field("res", self.res, Rule::Required);
  }
};

// The tokens of a successful OTP check: the same answer as Sinup, read a
// second way that wants the three tokens as text and looks at nothing else.
struct AuthSave {
  std::string tkn;
  std::string token_type;
  std::string refresh_token;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("tkn", self.tkn);
    field("token_type", self.token_type);
    field("refresh_token", self.refresh_token);
  }
};

struct ResData {
  AuthSave res;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("res", self.res, Rule::Required);
  }
};

// The service's refusal of a request it can't serve (wrong route, method,
// parameters, missing authorization, rate limit), with an HTTP error status.
struct Refusal {
  int rs = 0;
  std::string message;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("rs", self.rs);
    field("message", self.message);
  }
};

// [SECTION] Game API: rows of `result_push`

struct BetData {
  int id = 0;
  std::string bettingtype;   // "Two Player" or "Four Player"
  double bettingvalue = 0;   // entry fee
  double winningamount = 0;  // prize

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("id", self.id);
    field("bettingtype", self.bettingtype);
    field("bettingvalue", self.bettingvalue);
    field("winningamount", self.winningamount);
  }
};

struct CoinDeduct {
  double current_coin_balance = 0;
  std::string status;  // "True" marks a valid row
  std::string message;
  std::string name;
  std::string name2;
  std::string name3;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("current_coin_balance", self.current_coin_balance);
    field("status", self.status);
    field("message", self.message);
    field("name", self.name);
    field("name2", self.name2);
    field("name3", self.name3);
  }
};

struct PlayerInfo {
  std::string name;
  double coins = 0;
  double winammont = 0;
  double totalearning = 0;
  double bonusamount = 0;
  int two_player_count = 0;
  std::string refcode;
  int four_player_count = 0;
  int game_played_count = 0;
  std::string status;  // "TRUE" marks a valid row

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("name", self.name);
    field("coins", self.coins);
    field("winammont", self.winammont);
    field("totalearning", self.totalearning);
    field("bonusamount", self.bonusamount);
    field("two_player_count", self.two_player_count);
    field("refcode", self.refcode);
    field("four_player_count", self.four_player_count);
    field("game_played_count", self.game_played_count);
    field("status", self.status);
  }
};

struct StatsUpdate {
  double coins = 0;
  double winammont = 0;
  double bonusamount = 0;
  int two_player_count = 0;
  int four_player_count = 0;
  int game_played_count = 0;
  std::string status;   // "TRUE" marks a valid row
  std::string message;  // why a row is not valid; only in such rows

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("coins", self.coins);
    field("winammont", self.winammont);
    field("bonusamount", self.bonusamount);
    field("two_player_count", self.two_player_count);
    field("four_player_count", self.four_player_count);
    field("game_played_count", self.game_played_count);
    field("status", self.status);
    field("message", self.message, Rule::OmitWhenEmpty | Rule::Unread);
  }
};

struct Version {
  int id = 0;
  std::string minversion;  // text holding an integer
  std::string maxversion;
  std::string status;  // "TRUE" in any letter case marks a valid row

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("id", self.id);
    field("minversion", self.minversion);
    field("maxversion", self.maxversion);
    field("status", self.status);
  }
};

struct WheelData {
  int remainingLife = 0;
  int nextLifeinsec = 0;
  int canAddLife = 0;
  std::string lastPlayed;  // ISO-8601 UTC, empty when never spun
  double current_coin_balance = 0;
  std::string status;   // "TRUE" marks a valid row
  std::string message;  // why a row is not valid; only in such rows
  int wonSlice = -1;    // the slice of kWheelSlices the server drew for this spin; -1 in other answers
  int wonCoins = 0;     // the coins that slice credited

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("remainingLife", self.remainingLife);
    field("nextLifeinsec", self.nextLifeinsec);
    field("canAddLife", self.canAddLife);
    field("lastPlayed", self.lastPlayed);
    field("current_coin_balance", self.current_coin_balance);
    field("status", self.status);
    field("message", self.message, Rule::OmitWhenEmpty | Rule::Unread);
    field("wonSlice", self.wonSlice);
    field("wonCoins", self.wonCoins);
  }
};

// [SECTION] Game API answers: one list each

// Every game API answer carries its rows in a `result_push` list.
template <class Row>
struct RowList {
  std::vector<Row> result_push;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("result_push", self.result_push, Rule::Required);
  }
};

using Bet = RowList<BetData>;
using Deduct = RowList<CoinDeduct>;
using Info = RowList<PlayerInfo>;
using UpdateData = RowList<StatsUpdate>;
using AppVersion = RowList<Version>;
using SpinWheelData = RowList<WheelData>;

// Row markers. The deduct answer spells its marker differently from the others.
inline constexpr std::string_view kRowMarker = "TRUE";
inline constexpr std::string_view kDeductRowMarker = "True";
// The marker of a row that reports a refusal.
inline constexpr std::string_view kFailedRowMarker = "FALSE";
inline constexpr std::string_view kFailedDeductRowMarker = "False";

}  // namespace ludo::protocol::rest
