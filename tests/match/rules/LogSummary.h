// Test helper: turns match-log lines into short words ("roll 0:6", "move 0.1 -1>0",
// "capture 1.0", "joint 0 [1,2] formed", "turn 1", "finish 0", "end") so scenario tests
// can state the expected course of a match in a readable list.
#pragma once

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace ludo::rules::test {

inline std::string summarizeLine(const nlohmann::json& j) {
  const std::string t = j.at("t");
  std::ostringstream out;
  out << t;
  if (t == "roll")
    out << ' ' << j["seat"].get<int>() << ':' << j["value"].get<int>();
  else if (t == "move")
    out << ' ' << j["seat"].get<int>() << '.' << j["pawn"].get<int>() << ' ' << j["from"].get<int>() << '>'
        << j["to"].get<int>();
  else if (t == "capture")
    out << ' ' << j["seat"].get<int>() << '.' << j["pawn"].get<int>();
  else if (t == "joint")
    out << ' ' << j["seat"].get<int>() << " [" << j["pawns"][0].get<int>() << ',' << j["pawns"][1].get<int>() << "] "
        << (j["formed"].get<bool>() ? "formed" : "dissolved");
  else if (t == "turn" || t == "finish")
    out << ' ' << j["seat"].get<int>();
  else if (t == "end" && j.contains("reason"))
    out << ' ' << j["reason"].get<std::string>();
  return out.str();
}

// Every line but the start header, summarized.
inline std::vector<std::string> summarize(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    auto j = nlohmann::json::parse(line);
    if (j.at("t") == "start") continue;
    out.push_back(summarizeLine(j));
  }
  return out;
}

}  // namespace ludo::rules::test
