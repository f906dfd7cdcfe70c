/*
 * Writes the events of a match to the log file as they happen. Each event method first asks
 * ready(), which writes the header ahead of the first event; log_ then puts the line into buffer_,
 * and flush() moves the buffer to the file at once. Nothing is written until open() has succeeded
 * and beginMatch() has run, and events after end() are dropped until the next beginMatch().
 */
#include "match/MatchLogRecorder.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/Device.h"
#include "match/GameGUIController.h"
#include "match/LudoGameController.h"
#include "match/PlayerObject.h"
#include "rules/BotScript.h"

namespace ludo {

MatchLogRecorder& MatchLogRecorder::Instance() { return engine::Device::current().statics<MatchLogRecorder>(); }

bool MatchLogRecorder::open(const std::filesystem::path& path) {
  file_.open(path, std::ios::binary | std::ios::trunc);
  return file_.is_open();
}

void MatchLogRecorder::beginMatch() {
  // The counter starts at -1, so the first match is number 0, and ready() takes a negative number
  // as no match yet.
  ++match_;
  startTime_ = engine::Device::current().time().time();
  headerWritten_ = false;
  ended_ = false;
  finishedSeats_.clear();
}

double MatchLogRecorder::now() const { return engine::Device::current().time().time() - startTime_; }

void MatchLogRecorder::flush() {
  file_ << buffer_;
  file_.flush();
  // Without clearing, the next flush would write the same lines again.
  buffer_.clear();
}

bool MatchLogRecorder::ready() {
  if (!file_.is_open() || match_ < 0 || ended_) return false;
  if (headerWritten_) return true;
  const GameManager& session = GameManager::Instance();
  const int seats = static_cast<int>(session.playerObjects.size());
  // The header needs the roster, so an event arriving before it is dropped and the next event
  // tries again.
  if (seats == 0) return false;
  rules::MatchLogHeader header;
  header.mode = static_cast<rules::RuleMode>(session.mode);
  // The roster is seated from the local seat (board seat 0) onwards; two seats sit
  // across the board from each other.
  // GameManager.myPlayerIndex ends up on the last seated entry, so ask the match flow.
  int me = 0;
  if (auto* rules = dynamic_cast<LudoGameController*>(session.miniGame); rules && rules->gUIController)
    me = rules->gUIController->myIndex;
  if (me < 0 || me >= seats) me = 0;
  for (int i = 0; i < seats; ++i) {
    header.seats.push_back(i);
    header.players.push_back(session.playerObjects[static_cast<std::size_t>(i)]->id);
    // Counts seats round from the local one; adding seats keeps the remainder from going negative.
    // With four seats and me = 2, entry 0 gets (0 - 2 + 4) % 4 = 2. With two seats and me = 1,
    // entry 0 gets 1, doubled to board seat 2, and entry 1 gets 0.
    const int fromMe = (i - me + seats) % seats;
    header.boardSeats.push_back(seats == 2 ? fromMe * 2 : fromMe);
    if (session.playerObjects[static_cast<std::size_t>(i)]->isBot) header.bots.push_back(i);
  }
  rules::BotScript script{session.botDiceValues, session.botDelays};
  header.botScript = rules::botMovesText(script);
  log_.setMatch(match_);
  log_.start(header, rules::BoardLayout::standard(), now());
  // The header is still in the buffer here; the calling event's flush() sends both out together.
  headerWritten_ = true;
  return true;
}

void MatchLogRecorder::roll(int seat, int value) {
  if (!ready()) return;
  log_.roll(seat, value, now());
  flush();
}

void MatchLogRecorder::move(int seat, int pawn, int from, int to) {
  if (!ready()) return;
  log_.move(seat, pawn, from, to, now());
  flush();
}

void MatchLogRecorder::capture(int seat, int pawn) {
  if (!ready()) return;
  log_.capture(seat, pawn, now());
  flush();
}

void MatchLogRecorder::joint(int seat, int pawnA, int pawnB, rules::MatchLog::Joint change) {
  if (!ready()) return;
  log_.joint(seat, pawnA, pawnB, change, now());
  flush();
}

void MatchLogRecorder::turn(int seat) {
  if (!ready()) return;
  log_.turn(seat, now());
  flush();
}

void MatchLogRecorder::finish(int seat) {
  if (!ready()) return;
  // The mover's device and the devices replaying its move may both see the finish.
  if (std::find(finishedSeats_.begin(), finishedSeats_.end(), seat) != finishedSeats_.end()) return;
  finishedSeats_.push_back(seat);
  log_.finish(seat, now());
  flush();
}

void MatchLogRecorder::end(rules::MatchLog::EndReason reason) {
  if (!ready()) return;
  log_.end(reason, now());
  flush();
  // Set last, because ready() refuses everything once it is true.
  ended_ = true;
}

}  // namespace ludo
