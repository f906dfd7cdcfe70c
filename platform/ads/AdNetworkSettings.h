// How the simulated ad networks behave, read from "ad-networks.json" in the
// data folder so every fill and failure path can be tried by hand: per
// network its fill rate, the chance that a video fails while it plays, and
// the seconds a load takes; and the length of a video. Used by SimulatedAdSdk.
// Depends on nlohmann-json (in the .cpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ludo::platform {

struct AdNetworkSettings {
  std::string name;
  double fillRate = 1.0;     // 0..1: the share of loads that get an ad
  double failureRate = 0.0;  // 0..1: the share of shown ads that fail halfway
  double latencySeconds = 0.3;
};

struct AdSettings {
  static constexpr const char* kFileName = "ad-networks.json";

  std::vector<AdNetworkSettings> networks;
  double videoSeconds = 5.0;         // a rewarded video
  double interstitialSeconds = 3.0;  // an interstitial, closable at any time

  // Three networks that always fill and never fail.
  static AdSettings defaults();
  // The settings in `text`; nullopt when it is not a settings object. Rates
  // are clamped into 0..1, latencies and lengths into 0..60 seconds; a
  // network without a name is skipped; no networks given keeps the defaults'.
  static std::optional<AdSettings> parse(const std::string& text);
  // The settings file in `dataDir`, else the defaults (a broken file is logged).
  static AdSettings load(const std::filesystem::path& dataDir);
};

}  // namespace ludo::platform
