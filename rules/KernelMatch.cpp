#include "rules/KernelMatch.h"

#include <array>

#include "base/Check.h"
#include "rules/Arrival.h"
#include "rules/TurnRules.h"

namespace ludo::rules {

namespace {

// [SECTION] Match state

class Match {
 public:
  Match(const KernelMatchSetup& setup, MatchLog* log)
      : setup_(setup),
        log_(log),
        board_(setup.initialBoard ? *setup.initialBoard : BoardState(*setup.layout, boardSeats(setup))) {
    const int seats = board_.seatCount();
    for (int s = 0; s < seats; ++s) {
      const auto i = static_cast<std::size_t>(s);
      contexts_[i] = {setup.mode, captureNeededForHome(setup.mode), setup.initialCanEnterHome[i]};
      playing_[i] = true;
      for (int slot = 0; slot < BoardState::kPawnsPerSeat; ++slot)
        if (board_.position(BoardState::pawnOf(s, slot)) == board_.layout().homeIndex()) ++finishedPawns_[i];
    }
  }

  KernelMatchResult play(int matchNumber);

 private:
  static std::vector<int> boardSeats(const KernelMatchSetup& setup) {
    std::vector<int> out;
    for (const KernelSeat& seat : setup.seats) out.push_back(seat.boardSeat);
    return out;
  }

  bool isBot(int seat) const { return setup_.seats[static_cast<std::size_t>(seat)].kind == SeatKind::Bot; }
  int rollFor(int seat);
  void executeMove(PawnId pawn, int steps);
  bool arriveAndApply(PawnId pawn);
  void logEvents(const BoardEvents& events);
  void recordFinish(int seat);
  bool matchOver() const;
  int nextPlayingSeat(int after) const;

  const KernelMatchSetup& setup_;
  MatchLog* log_;
  BoardState board_;
  std::array<MoveContext, BoardState::kMaxSeats> contexts_{};
  std::array<bool, BoardState::kMaxSeats> playing_{};
  std::array<int, BoardState::kMaxSeats> finishedPawns_{};
  KernelMatchResult result_;
  BoardEvents events_;
  int current_ = 0;
  bool nextShotPossible_ = false;
  bool seatFinished_ = false;  // the current move finished its seat
  bool moveActed_ = false;     // some arrival of the current move ends it (not a stopped partner / dissolved joint)
  int botCounter_ = 0;
};

// [SECTION] Rolls

int Match::rollFor(int seat) {
  if (isBot(seat)) {
    // The wait before a bot rolls moves the counter; the roll reads the next entry.
    ++botCounter_;
    if (setup_.botDice == BotDice::Script) return setup_.script.dieAt(botCounter_);
  }
  return setup_.rollSource(seat);
}

// [SECTION] Moves and arrivals

void Match::logEvents(const BoardEvents& events) {
  if (!log_) return;
  for (const BoardEvent& e : events) {
    switch (e.kind) {
      case BoardEvent::Kind::JointFormed:
      case BoardEvent::Kind::JointDissolved:
        log_->joint(BoardState::seatOf(e.a), BoardState::slotOf(e.a), BoardState::slotOf(e.b),
                    e.kind == BoardEvent::Kind::JointFormed ? MatchLog::Joint::Formed : MatchLog::Joint::Dissolved);
        break;
      case BoardEvent::Kind::Captured: log_->capture(BoardState::seatOf(e.a), BoardState::slotOf(e.a)); break;
      case BoardEvent::Kind::SentToYard: break;
    }
  }
}

// One pawn's arrival and its consequences for the seat; true when it finished the seat.
bool Match::arriveAndApply(PawnId pawn) {
  const int seat = BoardState::seatOf(pawn);
  events_.clear();
  const ArrivalResult arrival = arrive(board_, pawn, jointRuleOf(setup_.mode), events_);
  logEvents(events_);
  if (arrival.stoppedAsPartner) return false;
  if (arrival.captures > 0) {
    result_.captures += arrival.captures;
    nextShotPossible_ = true;
    contexts_[static_cast<std::size_t>(seat)].canEnterHome = true;
  }
  if (arrival.reachedHome) {
    int& home = finishedPawns_[static_cast<std::size_t>(seat)];
    if (++home == pawnsToFinish(setup_.mode)) return true;
    nextShotPossible_ = true;
  }
  if (!arrival.dissolvedJoint) moveActed_ = true;
  return false;
}

void Match::executeMove(PawnId pawn, int steps) {
  const int seat = BoardState::seatOf(pawn);
  ++result_.moves;
  moveActed_ = false;
  seatFinished_ = false;
  const int from = board_.position(pawn);
  if (from < 0) {
    beginMove(board_, pawn, 0);
    if (log_) log_->move(seat, BoardState::slotOf(pawn), from, 0);
    seatFinished_ = arriveAndApply(pawn);
    return;
  }
  if (!board_.inJoint(pawn)) {
    beginMove(board_, pawn, steps);
    if (log_) log_->move(seat, BoardState::slotOf(pawn), from, board_.position(pawn));
    seatFinished_ = arriveAndApply(pawn);
    return;
  }
  // A joint: the partner starts first, both walk half the roll, the main pawn arrives
  // first so a joint that reaches a safe field or home dissolves and the other pawn
  // then arrives as a free pawn.
  const int half = steps / 2;
  const PawnId partner = board_.partner(pawn);
  for (PawnId p : {partner, pawn}) {
    beginMove(board_, p, half);
    if (log_) log_->move(seat, BoardState::slotOf(p), from, board_.position(p));
  }
  const PawnId mainPawn = board_.isMainInJoint(pawn) ? pawn : partner;
  const PawnId otherPawn = mainPawn == pawn ? partner : pawn;
  if (arriveAndApply(mainPawn)) {
    seatFinished_ = true;
    // The other pawn still lands on the board; it cannot change the result any more.
    events_.clear();
    arrive(board_, otherPawn, jointRuleOf(setup_.mode), events_);
    logEvents(events_);
    return;
  }
  seatFinished_ = arriveAndApply(otherPawn);
}

// [SECTION] Finishing and turn order

void Match::recordFinish(int seat) {
  playing_[static_cast<std::size_t>(seat)] = false;
  result_.finishOrder.push_back(seat);
  if (log_) log_->finish(seat);
}

// Bots stop counting once anyone finished: the match goes on only while two or more
// people are still playing (local pass-and-play).
bool Match::matchOver() const {
  int people = 0;
  for (int s = 0; s < board_.seatCount(); ++s)
    if (playing_[static_cast<std::size_t>(s)] && !isBot(s)) ++people;
  return people <= 1;
}

int Match::nextPlayingSeat(int after) const {
  const int n = board_.seatCount();
  for (int k = 1; k <= n; ++k) {
    const int seat = after + k < n ? after + k : after + k - n;  // (after + k) mod n, without a division
    if (playing_[static_cast<std::size_t>(seat)]) return seat;
  }
  return after;
}

// [SECTION] The match loop

KernelMatchResult Match::play(int matchNumber) {
  if (log_) {
    log_->setMatch(matchNumber);
    MatchLogHeader header;
    header.mode = setup_.mode;
    for (int s = 0; s < board_.seatCount(); ++s) {
      header.seats.push_back(s);
      header.boardSeats.push_back(board_.boardSeatOf(s));
      if (isBot(s)) header.bots.push_back(s);
    }
    header.botScript = setup_.scriptText;
    log_->start(header, board_.layout());
  }

  current_ = 0;
  MatchLog::EndReason reason = MatchLog::EndReason::Finished;
  bool over = false;
  while (!over) {
    ++result_.turns;
    if (log_) log_->turn(current_);
    int sixes = 0;
    bool turnGoesOn = true;
    while (turnGoesOn) {
      if (result_.rolls >= setup_.rollLimit) {
        reason = MatchLog::EndReason::RollLimit;
        over = true;
        break;
      }
      const int value = rollFor(current_);
      ++result_.rolls;
      if (log_) log_->roll(current_, value);
      const RollDecision roll = decideRoll(value, sixes);
      sixes = roll.sixStepsCount;
      nextShotPossible_ = roll.nextShotPossible;
      if (roll.threeSixes) break;

      const MoveContext& context = contexts_[static_cast<std::size_t>(current_)];
      const MovePick pick = pickMove(board_, findCandidates(board_, current_, value, context), value, context);
      if (pick.kind == PickKind::NoMove) {
        if (noMovePossibleForAnyRoll(board_, playing_.data(), contexts_.data())) {
          reason = MatchLog::EndReason::Stalled;
          over = true;
        }
        break;
      }
      // A bot thinks before a real choice; that wait moves the script on.
      if (pick.kind == PickKind::BestScore && isBot(current_)) ++botCounter_;
      executeMove(pick.pawn, value);
      if (setup_.afterMove) setup_.afterMove(board_);
      if (seatFinished_) {
        recordFinish(current_);
        over = matchOver();
        break;
      }
      turnGoesOn = moveActed_ && nextShotPossible_;
    }
    if (!over) current_ = nextPlayingSeat(current_);
  }
  if (log_) log_->end(reason);
  result_.endReason = reason;
  result_.botCounter = botCounter_;
  return result_;
}

}  // namespace

KernelMatchResult playKernelMatch(const KernelMatchSetup& setup, MatchLog* log, int matchNumber) {
  // A match set up wrong has no board to play on: stop before the first move.
  LUDO_CHECK(setup.layout && !setup.seats.empty(), "a kernel match needs a board and at least one seat");
  LUDO_CHECK(!setup.initialBoard || setup.initialBoard->seatCount() == static_cast<int>(setup.seats.size()),
             "the initial board must have one seat per entry of `seats`");
  LUDO_CHECK(setup.rollSource || (setup.botDice == BotDice::Script && !setup.script.empty()),
             "bots need a script or a roll source; humans always need a roll source");
  Match match(setup, log);
  return match.play(matchNumber);
}

}  // namespace ludo::rules
