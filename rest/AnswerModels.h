// The answers of the REST backend as the client reads them, and their readers.
// Keys match without regard to letter case (the last of two spellings wins),
// unknown keys are ignored, a missing or null key leaves its field empty or 0.
// An answer that is not JSON, has the wrong shape, lacks its `res` object or
// `result_push` list, or holds a fractional or out-of-range value in an int
// field can't be read: its reader returns nothing. Number fields stay doubles;
// turning them into coins is numberToInt's job, at the moment they are used.
// Used by RestClient and APIManager. Depends on the standard library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ludo {

// [Auth API]

struct SinupRes {
  std::string tkn;            // any JSON value; text as is, other values as JSON text
  std::string nm;             // text; null gives ""
  std::string img;            // any JSON value
  std::string uk;             // user key for the OTP steps
  std::string token_type;     // any JSON value
  std::string refresh_token;  // any JSON value
  bool isprofileactivated = false;
};

struct Sinup {
  int rs = 0;  // answer code, see optApiResponse
  SinupRes res;
};

struct AuthSave {
  std::string tkn;
  std::string token_type;
  std::string refresh_token;
};

struct ResData {
  AuthSave res;
};

// [Game API: rows of `result_push`]

struct BetData {
  int id = 0;
  std::string bettingtype;   // "Two Player" or "Four Player"
  double bettingvalue = 0;   // entry fee
  double winningamount = 0;  // prize
};

struct CoinDeduct {
  double current_coin_balance = 0;
  std::string status;  // "True" marks a valid row
  std::string message;
  std::string name;
  std::string name2;
  std::string name3;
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
};

struct StatsUpdate {
  double coins = 0;
  double winammont = 0;
  double bonusamount = 0;
  int two_player_count = 0;
  int four_player_count = 0;
  int game_played_count = 0;
  std::string status;  // "TRUE" marks a valid row
};

struct Version {
  int id = 0;
  std::string minversion;  // text holding an integer
  std::string maxversion;
  std::string status;  // "TRUE" in any letter case marks a valid row
};

struct WheelData {
  int remainingLife = 0;
  int nextLifeinsec = 0;
  int canAddLife = 0;
  std::string lastPlayed;
  double current_coin_balance = 0;
  std::string status;  // "TRUE" marks a valid row
};

struct Bet {
  std::vector<BetData> result_push;
};
struct Deduct {
  std::vector<CoinDeduct> result_push;
};
struct Info {
  std::vector<PlayerInfo> result_push;
};
struct UpdateData {
  std::vector<StatsUpdate> result_push;
};
struct AppVersion {
  std::vector<Version> result_push;
};
struct SpinWheelData {
  std::vector<WheelData> result_push;
};

// Row markers. The deduct answer spells its marker differently from the others.
inline constexpr std::string_view kRowMarker = "TRUE";
inline constexpr std::string_view kDeductRowMarker = "True";

// Readers: nothing when the text can't be read as the model.
[[nodiscard]] std::optional<Sinup> readSinup(std::string_view body);
[[nodiscard]] std::optional<ResData> readResData(std::string_view body);
[[nodiscard]] std::optional<Bet> readBet(std::string_view body);
[[nodiscard]] std::optional<Deduct> readDeduct(std::string_view body);
[[nodiscard]] std::optional<Info> readInfo(std::string_view body);
[[nodiscard]] std::optional<UpdateData> readUpdateData(std::string_view body);
[[nodiscard]] std::optional<AppVersion> readAppVersion(std::string_view body);
[[nodiscard]] std::optional<SpinWheelData> readSpinWheelData(std::string_view body);

// The decimal text of a number as the game writes it ("120", "120.5"): whole
// values without a fraction, others in their shortest exact form.
[[nodiscard]] std::string numberText(double value);
// A number as a coin count: its decimal text parsed as a signed 32-bit integer.
// Nothing for a value with a fraction or beyond the int range.
[[nodiscard]] std::optional<int> numberToInt(double value);
// Text holding a signed 32-bit decimal integer; nothing otherwise.
[[nodiscard]] std::optional<int> parseInt(std::string_view text);

}  // namespace ludo
