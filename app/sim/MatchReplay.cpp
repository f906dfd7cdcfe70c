/*
 * Sorts the lines of a log into matches by their "m" number, rebuilds each match's setup from its
 * start line and lets the kernel play it into a second log in memory. People's rolls are queued by
 * seat from the logged roll lines and handed out through the setup's roll source, while bots
 * follow the script. The two logs are then compared line by line. A match that cannot be rebuilt,
 * or that differs, gives its reason in `difference`; `consistent` turns true only at the very end
 * of a replay.
 */
#include "app/sim/MatchReplay.h"

#include <deque>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "rules/KernelMatch.h"

namespace ludo {

namespace {

using nlohmann::json;

// A whole number that fits an int, or nothing: a float, a text or a number
// out of range is no seat, die face or board size.
std::optional<int> asInt(const json& value) {
  // Unsigned values are tested in their own type: read as a signed 64-bit number,
  // 18446744073709551615 would turn into -1 and pass the range check below.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(n);
  }
  if (!value.is_number_integer()) return std::nullopt;
  const auto n = value.get<std::int64_t>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(n);
}

// A field read as asInt; an absent field gives `absent`.
std::optional<int> intField(const json& object, const char* key, int absent) {
  // Missing and malformed stay apart: a missing key gives `absent`, but a key holding 2.5 or a
  // text gives nothing.
  const auto it = object.find(key);
  if (it == object.end()) return absent;
  return asInt(*it);
}

// A line as compared: its fields without the game time.
std::string normalized(json line) {
  // `line` is a copy, so the logged line keeps its time. The json type holds its keys sorted, so
  // the order of fields in the log makes no difference to the dumped text.
  line.erase("time");
  return line.dump();
}

// `header` stays null until a start line arrives, which is how replayOne notices that there was
// none.
struct LoggedMatch {
  json header;
  std::vector<json> lines;  // after the header
};

// Each early return leaves `consistent` false. A missing or wrongly typed field can also throw a
// json exception, which replayMatchLog turns into a result for this match.
ReplayedMatch replayOne(int number, const LoggedMatch& logged) {
  ReplayedMatch out;
  out.match = number;
  const json& h = logged.header;
  if (h.is_null()) {
    out.difference = "no start line";
    return out;
  }
  rules::KernelMatchSetup setup;
  const auto mode = rules::parseMode(h.value("mode", std::string()));
  if (!mode) {
    out.difference = "unknown mode";
    return out;
  }
  setup.mode = *mode;
  const rules::BoardLayout& board = rules::BoardLayout::standard();
  // An empty optional is unequal to any number, so a malformed size is refused here as well as a
  // different one.
  if (intField(h, "track", 0) != board.trackLength() || intField(h, "L", 0) != board.pathLength()) {
    out.difference = "only the standard board can be replayed";
    return out;
  }
  const int spacing = board.trackLength() / rules::BoardLayout::kBoardSeats;
  const auto& seats = h.at("seats");
  const auto& offsets = h.at("offsets");
  std::vector<int> bots;
  if (const auto listed = h.find("bots"); listed != h.end()) {
    // A "bots" value that is no array goes round once with no seat and is refused; an empty array
    // or a missing key means that all seats are people.
    for (std::size_t i = 0; i < (listed->is_array() ? listed->size() : 1); ++i) {
      const auto seat = listed->is_array() ? asInt((*listed)[i]) : std::nullopt;
      if (!seat) {
        out.difference = "the bots are listed by seat number";
        return out;
      }
      bots.push_back(*seat);
    }
  }
  // The loop below indexes both lists with the same i, so their lengths must agree first.
  if (seats.empty() || seats.size() > rules::BoardState::kMaxSeats || offsets.size() != seats.size()) {
    out.difference = "one to four seats, each with its start, are needed";
    return out;
  }
  std::vector<bool> taken(rules::BoardLayout::kBoardSeats, false);
  for (std::size_t i = 0; i < seats.size(); ++i) {
    const auto seat = asInt(seats[i]);
    const auto offset = asInt(offsets[i]);
    if (!seat || !offset) {
      out.difference = "the seats must be 0, 1, ... on distinct start fields";
      return out;
    }
    const int boardSeat = *offset / spacing;
    // The range tests come before `taken` is indexed, and the sign is tested by itself because -1
    // / spacing rounds to 0. An offset of twice the spacing is board seat 2.
    if (*seat != static_cast<int>(i) || *offset < 0 || *offset % spacing != 0 ||
        boardSeat >= rules::BoardLayout::kBoardSeats || taken[static_cast<std::size_t>(boardSeat)]) {
      out.difference = "the seats must be 0, 1, ... on distinct start fields";
      return out;
    }
    taken[static_cast<std::size_t>(boardSeat)] = true;
    const bool bot = std::find(bots.begin(), bots.end(), *seat) != bots.end();
    setup.seats.push_back({boardSeat, bot ? rules::SeatKind::Bot : rules::SeatKind::Human});
  }
  setup.scriptText = h.value("bot_script", std::string());
  setup.script = rules::extractBotMoves(setup.scriptText);

  // People's rolls come from the log, seat by seat; bots roll from the script.
  std::map<int, std::deque<int>> peopleRolls;
  int rolls = 0;
  bool loggedEnd = false;
  for (const json& line : logged.lines) {
    const std::string type = line.value("t", std::string());
    if (type == "roll") {
      ++rolls;
      const auto seat = intField(line, "seat", -1);
      const auto value = intField(line, "value", 0);
      if (!seat) {
        out.difference = "a roll without a seat number";
        return out;
      }
      if (!value || *value < 1 || *value > 6) {
        out.difference = "a roll without a die face";
        return out;
      }
      // Bots' rolls are counted for the limit but not queued.
      if (std::find(bots.begin(), bots.end(), *seat) == bots.end()) peopleRolls[*seat].push_back(*value);
    }
    loggedEnd = loggedEnd || type == "end";
  }
  // Holds `peopleRolls` by reference, so the kernel must finish before this function returns. With
  // 6 and 3 queued for a seat it gives 6, 3 and then 0.
  setup.rollSource = [&peopleRolls](int seat) {
    auto& queue = peopleRolls[seat];
    if (queue.empty()) return 0;  // the kernel went past the log: a roll no face shows
    const int value = queue.front();
    queue.pop_front();
    return value;
  };
  // With 40 logged rolls the limit is 41 if the match has an end line and 40 if the log breaks
  // off. The spare roll keeps the limit from falling on the last roll of a finished match.
  setup.rollLimit = loggedEnd ? rolls + 1 : rolls;

  std::string text;
  rules::MatchLog log(text);
  rules::playKernelMatch(setup, &log, number);
  // The stream copies `text` as it stands, so it is made only after the match has been played.
  std::istringstream kernel(text);
  std::string line;
  std::getline(kernel, line);  // the header: the replay built it from the logged one
  while (std::getline(kernel, line)) out.kernelLines.push_back(normalized(json::parse(line)));

  const std::size_t n = std::min(out.kernelLines.size(), logged.lines.size());
  out.comparedLines = static_cast<int>(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string expected = normalized(logged.lines[i]);
    if (expected != out.kernelLines[i]) {
      out.difference = "line " + std::to_string(i + 1) + ": logged " + expected + ", kernel " + out.kernelLines[i];
      return out;
    }
  }
  // A log that breaks off is judged by the shared lines alone; a finished one must also have the
  // same length.
  if (loggedEnd && out.kernelLines.size() != logged.lines.size()) {
    out.difference = "the logged match has " + std::to_string(logged.lines.size()) + " lines, the kernel's " +
                     std::to_string(out.kernelLines.size());
    return out;
  }
  out.consistent = true;
  return out;
}

}  // namespace

// Lines of different matches may be interleaved, as they are gathered by number first. The result
// lists the unreadable lines, each as match -1, and then the matches in rising order of number.
std::vector<ReplayedMatch> replayMatchLog(std::string_view jsonLines) {
  std::map<int, LoggedMatch> matches;
  std::vector<ReplayedMatch> broken;
  std::istringstream in{std::string(jsonLines)};
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // With exceptions off, broken text gives a discarded value, which is no object and so gets no
    // number.
    json j = json::parse(line, nullptr, false);
    const auto number = j.is_object() && j.contains("m") ? asInt(j["m"]) : std::nullopt;
    if (j.is_discarded() || !number) {
      ReplayedMatch bad;
      bad.match = -1;
      bad.difference = "unreadable line: " + line.substr(0, 80);
      broken.push_back(bad);
      continue;
    }
    LoggedMatch& m = matches[*number];
    // This runs outside the try below, so "t" is tested before it is read: a throw here would end
    // the whole replay.
    const bool start = j.contains("t") && j["t"].is_string() && j["t"].get<std::string>() == "start";
    if (start)
      m.header = std::move(j);
    else
      m.lines.push_back(std::move(j));
  }
  std::vector<ReplayedMatch> out = broken;
  for (const auto& [number, logged] : matches) {
    try {
      out.push_back(replayOne(number, logged));
    } catch (const json::exception& e) {
      ReplayedMatch bad;
      bad.match = number;
      bad.difference = std::string("malformed match: ") + e.what();
      out.push_back(bad);
    }
  }
  return out;
}

}  // namespace ludo
