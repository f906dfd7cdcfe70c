// ludo-loadgen's view of the server's own figures: the Prometheus text of its
// admin page (`ludo-server --admin`), read before and after the measured run,
// so the server side is counted by the server rather than guessed.
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "bench/rooms/LoopbackHttp.h"

namespace ludo::loadgen {

// Sample name with its labels ("a_bucket{le=\"0.5\"}") -> value.
using MetricSamples = std::map<std::string, double>;

inline MetricSamples parseMetrics(const std::string& text) {
  MetricSamples samples;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.rfind(' ');
    if (space == std::string::npos) continue;
    samples[line.substr(0, space)] = std::strtod(line.c_str() + space + 1, nullptr);
  }
  return samples;
}

inline MetricSamples readMetrics(const std::string& host, const std::string& port) {
  LoopbackHttp http(host, port);
  const auto answer = http.request("GET", "/metrics", "");
  return answer.status == 200 ? parseMetrics(answer.body) : MetricSamples{};
}

inline double delta(const MetricSamples& before, const MetricSamples& after, const std::string& name) {
  const auto a = after.find(name);
  const auto b = before.find(name);
  return (a == after.end() ? 0 : a->second) - (b == before.end() ? 0 : b->second);
}

// The upper bound (ms) of the histogram bucket holding quantile `q` of what
// was observed between the two readings; -1 when nothing was.
inline double histogramQuantileMs(const MetricSamples& before, const MetricSamples& after, const std::string& name,
                                  double q) {
  const double total = delta(before, after, name + "_count");
  if (total <= 0) return -1;
  const std::string prefix = name + "_bucket{le=\"";
  double best = -1;
  for (auto it = after.lower_bound(prefix); it != after.end() && it->first.rfind(prefix, 0) == 0; ++it) {
    const std::string le = it->first.substr(prefix.size(), it->first.size() - prefix.size() - 2);
    if (le == "+Inf") continue;
    const double bound = std::strtod(le.c_str(), nullptr) * 1000;
    if (delta(before, after, it->first) >= q * total && (best < 0 || bound < best)) best = bound;
  }
  return best < 0 ? 1e9 : best;  // beyond the last bound
}

}  // namespace ludo::loadgen
