// MatchLogRecorder: the match log of the running app — the file `--log FILE` names,
// one JSON Lines match per match scene, every line stamped with game seconds since the
// scene started. The match components write rolls, moves, captures and joints; the match
// flow writes turns, finishes and the end. One per device. Depends on the engine's
// Device (time, statics), the session state (header facts) and rules/MatchLog.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rules/MatchLog.h"

namespace ludo {

class MatchLogRecorder {
 public:
  // The current device's recorder (closed until open() is called).
  static MatchLogRecorder& Instance();

  // Starts writing to `path` (truncated). False when the file cannot be opened;
  // the recorder then stays closed and every call below does nothing.
  [[nodiscard]] bool open(const std::filesystem::path& path);
  bool isOpen() const { return file_.is_open(); }

  // The match scene started: the next line opens match number m + 1 at time zero.
  // The header follows with the first line, once the roster exists.
  void beginMatch();

  void roll(int seat, int value);
  void move(int seat, int pawn, int from, int to);
  void capture(int seat, int pawn);
  void joint(int seat, int pawnA, int pawnB, rules::MatchLog::Joint change);
  void turn(int seat);
  void finish(int seat);  // once per seat and match
  // Writes the end line once per match; later calls do nothing.
  void end(rules::MatchLog::EndReason reason);

  MatchLogRecorder() = default;

 private:
  bool ready();  // open, in a match, header written
  double now() const;
  void flush();

  std::ofstream file_;
  std::string buffer_;
  rules::MatchLog log_{buffer_};
  int match_ = -1;
  double startTime_ = 0;
  bool headerWritten_ = false;
  bool ended_ = false;
  std::vector<int> finishedSeats_;  // seats whose finish line is written
};

}  // namespace ludo
