/*
 * Builds each match event as one JSON object on its own line, appended to a string the log only
 * points to, so that string must outlive it. Every event method calls open, adds its keys, then
 * calls close; another order gives broken JSON. The match number goes on every line, so it has to
 * be set before the first event.
 */
#include "rules/MatchLog.h"

#include <charconv>
#include <cstdio>

namespace ludo::rules {

namespace {

void appendInt(std::string& out, int value) {
  // Sixteen characters hold any 32-bit int, the longest being -2147483648 with eleven, so the
  // error can be ignored.
  char buffer[16];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;
  out.append(buffer, end);
}

void appendIntList(std::string& out, const std::vector<int>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    appendInt(out, values[i]);
  }
  out += ']';
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and
        // taken for a control character.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(c));
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// The type is written unescaped, so it must be plain text. The object stays open, and each later
// key brings its own leading comma.
void MatchLog::open(std::string_view type) {
  *out_ += "{\"m\":";
  appendInt(*out_, match_);
  *out_ += ",\"t\":\"";
  *out_ += type;
  *out_ += '"';
}

void MatchLog::field(std::string_view key, int value) {
  *out_ += ",\"";
  *out_ += key;
  *out_ += "\":";
  appendInt(*out_, value);
}

// With match 3, a roll of 5 by seat 2 at 1.5 seconds ends up as
// {"m":3,"t":"roll","seat":2,"value":5,"time":1.500}. Without a time the key is left out.
void MatchLog::close(std::optional<double> time) {
  if (time) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, ",\"time\":%.3f", *time);
    *out_ += buffer;
  }
  *out_ += "}\n";
}

void MatchLog::start(const MatchLogHeader& header, const BoardLayout& layout, std::optional<double> time) {
  open("start");
  *out_ += ",\"mode\":";
  appendJsonString(*out_, modeName(header.mode));
  *out_ += ",\"seats\":";
  appendIntList(*out_, header.seats);
  if (!header.players.empty()) {
    *out_ += ",\"players\":[";
    for (std::size_t i = 0; i < header.players.size(); ++i) {
      if (i) *out_ += ',';
      appendJsonString(*out_, header.players[i]);
    }
    *out_ += ']';
  }
  field("track", layout.trackLength());
  field("L", layout.pathLength());
  std::vector<int> offsets;
  // Offsets follow boardSeats, so they line up with the seats list only when the caller fills both
  // in the same order.
  for (int boardSeat : header.boardSeats) offsets.push_back(layout.startOffset(boardSeat));
  *out_ += ",\"offsets\":";
  appendIntList(*out_, offsets);
  *out_ += ",\"protected\":";
  appendIntList(*out_, layout.protectedTrackFields());
  *out_ += ",\"bots\":";
  appendIntList(*out_, header.bots);
  *out_ += ",\"bot_script\":";
  appendJsonString(*out_, header.botScript);
  close(time);
}

void MatchLog::roll(int seat, int value, std::optional<double> time) {
  open("roll");
  field("seat", seat);
  field("value", value);
  close(time);
}

// The kernel match logs a move before its arrival, so captures and joints come after it; a moving
// joint gives two move lines.
void MatchLog::move(int seat, int pawn, int from, int to, std::optional<double> time) {
  open("move");
  field("seat", seat);
  field("pawn", pawn);
  field("from", from);
  field("to", to);
  close(time);
}

void MatchLog::capture(int seat, int pawn, std::optional<double> time) {
  open("capture");
  field("seat", seat);
  field("pawn", pawn);
  close(time);
}

void MatchLog::joint(int seat, int pawnA, int pawnB, Joint change, std::optional<double> time) {
  open("joint");
  field("seat", seat);
  *out_ += ",\"pawns\":[";
  appendInt(*out_, pawnA);
  *out_ += ',';
  appendInt(*out_, pawnB);
  *out_ += change == Joint::Formed ? "],\"formed\":true" : "],\"formed\":false";
  close(time);
}

void MatchLog::turn(int seat, std::optional<double> time) {
  open("turn");
  field("seat", seat);
  close(time);
}

void MatchLog::finish(int seat, std::optional<double> time) {
  open("finish");
  field("seat", seat);
  close(time);
}

void MatchLog::end(EndReason reason, std::optional<double> time) {
  open("end");
  // A finished match gets no reason key.
  if (reason == EndReason::Stalled) *out_ += ",\"reason\":\"stalled\"";
  if (reason == EndReason::RollLimit) *out_ += ",\"reason\":\"roll_limit\"";
  close(time);
}

}  // namespace ludo::rules
