// The order of the interstitial networks, from a text like "1;2;3": part j
// gives the 1-based slot of the network with fixed index j, and 0 or less
// switches it off, emptying the last slot not yet emptied and lowering the
// count of active networks. A text with the wrong number of parts changes
// nothing; a part that is not a number, or a slot beyond the last, stops
// the work and keeps what was done. Header-only, standard library.
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <vector>

namespace ludo {

template <class Network>
void applyNetworkOrder(std::string sequence, std::vector<Network*>& slots, const std::vector<Network*>& byIndex,
                       int& activeNetworks) {
  std::transform(sequence.begin(), sequence.end(), sequence.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::vector<std::string> parts;
  size_t begin = 0;
  while (true) {
    const size_t end = sequence.find(';', begin);
    parts.push_back(sequence.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  if (parts.size() != slots.size()) return;
  int cursor = static_cast<int>(slots.size()) - 1;
  for (size_t j = 0; j < parts.size(); ++j) {
    int value = 0;
    const std::string& part = parts[j];
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size()) return;
    if (value <= 0) {
      if (cursor < 0) return;
      slots[static_cast<size_t>(cursor)] = nullptr;
      --activeNetworks;
      --cursor;
      continue;
    }
    if (static_cast<size_t>(value) > slots.size()) return;
    slots[static_cast<size_t>(value - 1)] = j < byIndex.size() ? byIndex[j] : nullptr;
  }
}

}  // namespace ludo
