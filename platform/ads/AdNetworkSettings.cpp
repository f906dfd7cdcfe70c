/*
 * Lays the values of a JSON file over built-in defaults. load() fetches the text and falls back
 * when there is no folder, file or JSON object; parse() takes the fields one by one through
 * number(), so a bad figure costs only itself.
 */
#include "platform/ads/AdNetworkSettings.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/Log.h"

namespace ludo::platform {

namespace {

// A missing, non-numeric or non-finite value gives the fallback, while one out of range moves to
// the nearer limit: a fillRate of 1.7 becomes 1, but "0.5" in quotes is ignored.
double number(const nlohmann::json& object, const char* key, double fallback, double low, double high) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return fallback;
  const double value = it->get<double>();
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, low, high);
}

}  // namespace

AdSettings AdSettings::defaults() {
  AdSettings s;
  s.networks = {{"audience"}, {"admob"}, {"chartboost"}};
  return s;
}

std::optional<AdSettings> AdSettings::parse(const std::string& text) {
  // The `false` turns exceptions off; malformed text comes back as a discarded value instead.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  AdSettings s = defaults();
  s.videoSeconds = number(doc, "videoSeconds", s.videoSeconds, 0, 60);
  s.interstitialSeconds = number(doc, "interstitialSeconds", s.interstitialSeconds, 0, 60);
  const auto list = doc.find("networks");
  if (list == doc.end() || !list->is_array()) return s;
  std::vector<AdNetworkSettings> networks;
  for (const nlohmann::json& entry : *list) {
    if (!entry.is_object()) continue;
    const auto name = entry.find("name");
    if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) continue;
    AdNetworkSettings n;
    n.name = name->get<std::string>();
    n.fillRate = number(entry, "fillRate", n.fillRate, 0, 1);
    n.failureRate = number(entry, "failureRate", n.failureRate, 0, 1);
    n.latencySeconds = number(entry, "latencySeconds", n.latencySeconds, 0, 60);
    networks.push_back(std::move(n));
  }
  // A usable list replaces the default networks as a whole, without merging; a list with no usable
  // entry leaves them in place.
  if (!networks.empty()) s.networks = std::move(networks);
  return s;
}

AdSettings AdSettings::load(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) return defaults();
  const auto text = engine::readWholeFile(dataDir / kFileName);
  if (!text) return defaults();
  auto parsed = parse(*text);
  if (!parsed) {
    engine::debugLogWarning(std::string(kFileName) + " is not a settings object; the ad networks keep their defaults");
    return defaults();
  }
  return *parsed;
}

}  // namespace ludo::platform
