// The answers of the REST backend as the client reads them, and their readers.
// Keys match without regard to letter case (the last of two spellings wins),
// unknown keys are ignored, a missing or null key leaves its field empty or 0.
// An answer that is not JSON, has the wrong shape, lacks its `res` object or
// `result_push` list, or holds a fractional or out-of-range value in an int
// field can't be read: its reader returns nothing. Number fields stay doubles;
// turning them into coins is numberToInt's job, at the moment they are used.
// Used by RestClient and APIManager. Depends on protocol/RestModels.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/RestModels.h"

namespace ludo {

// The models and their field tables live with the service's (protocol/RestModels.h).
using protocol::rest::AppVersion;
using protocol::rest::AuthSave;
using protocol::rest::Bet;
using protocol::rest::BetData;
using protocol::rest::CoinDeduct;
using protocol::rest::Deduct;
using protocol::rest::Info;
using protocol::rest::kDeductRowMarker;
using protocol::rest::kRowMarker;
using protocol::rest::PlayerInfo;
using protocol::rest::ResData;
using protocol::rest::Sinup;
using protocol::rest::SinupRes;
using protocol::rest::SpinWheelData;
using protocol::rest::StatsUpdate;
using protocol::rest::UpdateData;
using protocol::rest::Version;
using protocol::rest::WheelData;

// Readers: nothing when the text can't be read as the model.
[[nodiscard]] std::optional<Sinup> readSinup(std::string_view body);
[[nodiscard]] std::optional<ResData> readResData(std::string_view body);
[[nodiscard]] std::optional<Bet> readBet(std::string_view body);
[[nodiscard]] std::optional<Deduct> readDeduct(std::string_view body);
[[nodiscard]] std::optional<Info> readInfo(std::string_view body);
[[nodiscard]] std::optional<UpdateData> readUpdateData(std::string_view body);
[[nodiscard]] std::optional<AppVersion> readAppVersion(std::string_view body);
[[nodiscard]] std::optional<SpinWheelData> readSpinWheelData(std::string_view body);

}  // namespace ludo
