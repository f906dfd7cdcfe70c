/*
 * Plays whole matches on the rules kernel and checks the board, the finishing order and the log.
 * seededMatch builds a setup whose script and live rolls both come from one seeded generator, and
 * playKernelMatch runs it, calling afterMove with the board so that expectConsistent can recompute
 * the board's summaries. A match can end as finished, stalled or stopped by the roll limit, so
 * checks on the finishing order first look at the end reason. The log tests read the lines as
 * JSON, one object per line.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "rules/KernelMatch.h"
#include "rules/SeededRandom.h"
#include "tests/match/rules/LogSummary.h"

namespace ludo::rules::test {
namespace {

std::vector<KernelSeat> botsOnBoard(int players) {
  static const std::vector<int> seats2 = {0, 2}, seats3 = {0, 1, 2}, seats4 = {0, 1, 2, 3};
  // Two players sit on board seats 0 and 2, which puts their starts 26 fields apart on the track
  // of 52. A player's seat number in the match is the position in this list, not the board seat.
  const auto& boardSeats = players == 2 ? seats2 : players == 3 ? seats3 : seats4;
  std::vector<KernelSeat> out;
  for (int s : boardSeats) out.push_back({s, SeatKind::Bot});
  return out;
}

KernelMatchSetup seededMatch(RuleMode mode, int players, std::uint64_t seed, BotDice dice, SeededRandom& rng) {
  KernelMatchSetup setup;
  setup.mode = mode;
  setup.seats = botsOnBoard(players);
  // The script is drawn before any live roll, so the rolls continue the generator's sequence from
  // where the script left it. Changing this order changes every seeded match that uses live rolls.
  setup.scriptText = generateBotMoves(20, rng);
  setup.script = extractBotMoves(setup.scriptText);
  setup.botDice = dice;
  // The generator is held by reference, so it must outlive the setup and the match played with it.
  setup.rollSource = [&rng](int) { return rng.range(1, 7); };
  (void)seed;
  return setup;
}

// Every field lists exactly the pawns standing on it; joints are mutual and of one seat;
// the summaries the board keeps per field (pawns per seat, blockades, and the blockades
// along each seat's path) agree with a recomputation from the lists.
void expectConsistent(const BoardState& b) {
  const BoardLayout& layout = b.layout();
  // Counts how often each pawn is listed over the whole board. A pawn that is never listed reads
  // as 0 further down, because the map creates missing entries with that value.
  std::map<int, int> seen;
  for (FieldId field = 0; field < layout.fieldCount(); ++field) {
    std::array<int, BoardState::kMaxSeats> ofSeat{};
    for (auto p : b.pawnsOn(field)) {
      ++seen[p];
      ++ofSeat[static_cast<std::size_t>(BoardState::seatOf(p))];
      // This comes before the fieldAt check because a yard pawn has position -1 and so no field on
      // its path.
      ASSERT_GE(b.position(p), 0) << "a yard pawn is listed on field " << field;
      ASSERT_EQ(b.fieldAt(BoardState::seatOf(p), b.position(p)), field) << "pawn " << int(p) << " listed astray";
    }
    for (int seat = 0; seat < b.seatCount(); ++seat)
      ASSERT_EQ(b.countOfSeatOn(field, seat), ofSeat[static_cast<std::size_t>(seat)]) << "field " << field;
    const auto here = b.pawnsOn(field);
    // Only the earliest arrival decides: a joint that landed on a single pawn is no blockade,
    // since the first pawn listed has no partner. The size test comes first so that an empty list
    // is not indexed.
    ASSERT_EQ(b.isBlockade(field), here.size() >= 2 && b.inJoint(here[0])) << "field " << field;
  }
  // Asking about one step at a time ties each answer to the single field i, so a wrong entry shows
  // up at its own index and is not hidden in a longer stretch.
  for (int seat = 0; seat < b.seatCount(); ++seat)
    for (int i = 1; i < layout.pathLength(); ++i)
      ASSERT_EQ(b.blockadeBetween(seat, i - 1, i), b.isBlockade(b.fieldAt(seat, i))) << "seat " << seat << " at " << i;
  for (PawnId p = 0; p < b.pawnCount(); ++p) {
    // Pawns on the path, home included, must be listed exactly once, and yard pawns not at all.
    ASSERT_EQ(seen[p], b.position(p) >= 0 ? 1 : 0) << "pawn " << p << " at " << b.position(p);
    if (b.inJoint(p)) {
      const PawnId q = b.partner(p);
      ASSERT_EQ(b.partner(q), p) << "joint links must be mutual";
      ASSERT_EQ(BoardState::seatOf(q), BoardState::seatOf(p));
      ASSERT_EQ(b.position(q), b.position(p));
      ASSERT_NE(b.isMainInJoint(p), b.isMainInJoint(q)) << "a joint has exactly one main pawn";
    }
  }
}

TEST(KernelMatch, KeepsTheBoardConsistentAndAlwaysEndsInEveryModeAndSeatCount) {
  int stalled = 0;
  int limited = 0;
  int blockades = 0;
  for (RuleMode mode : {RuleMode::Classic, RuleMode::Master, RuleMode::Quick})
    for (int players : {2, 3, 4})
      for (BotDice dice : {BotDice::Script, BotDice::Source})
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
          // Mode and player count are mixed into the seed so that each combination gets its own
          // sequence: three players in one mode use 30 plus the mode's number. The dice kind is
          // left out, so both kinds start from the same script text.
          SeededRandom rng(SeededRandom::derive(seed, players * 10 + static_cast<int>(mode)));
          KernelMatchSetup setup = seededMatch(mode, players, seed, dice, rng);
          setup.afterMove = [&blockades](const BoardState& b) {
            expectConsistent(b);
            for (FieldId field = 0; field < b.layout().fieldCount(); ++field) blockades += b.isBlockade(field);
          };
          const KernelMatchResult r = playKernelMatch(setup);
          // A stalled match is a legitimate end, so it is counted and recorded but does not fail
          // the test.
          if (r.endReason == MatchLog::EndReason::Finished) {
            EXPECT_EQ(r.finishOrder.size(), 1u) << "bots stop counting after the first finish";
          }
          stalled += r.endReason == MatchLog::EndReason::Stalled;
          limited += r.endReason == MatchLog::EndReason::RollLimit;
          // A failed ASSERT inside afterMove leaves only expectConsistent, and the match plays on.
          // Without this return the remaining matches would still run and bury the first failure.
          if (HasFatalFailure()) return;
        }
  EXPECT_EQ(limited, 0) << "no seeded match here should need the roll limit";
  EXPECT_GT(blockades, 0) << "the summaries must have been checked with blockades on the board";
  RecordProperty("stalled", stalled);
}

TEST(KernelMatch, TheSameSeedPlaysTheSameMatch) {
  auto play = [](std::uint64_t seed) {
    SeededRandom rng(seed);
    KernelMatchSetup setup = seededMatch(RuleMode::Master, 4, seed, BotDice::Source, rng);
    std::string log;
    MatchLog writer(log);
    playKernelMatch(setup, &writer, 3);
    return log;
  };
  EXPECT_EQ(play(11), play(11));
  // The header line contains the script text, so two seeds can already differ there, before any
  // move is compared.
  EXPECT_NE(play(11), play(12));
}

TEST(KernelMatch, PeopleKeepPlayingUntilOneIsLeft) {
  for (int players : {2, 3, 4}) {
    SeededRandom rng(players);
    KernelMatchSetup setup = seededMatch(RuleMode::Quick, players, 0, BotDice::Source, rng);
    for (KernelSeat& s : setup.seats) s.kind = SeatKind::Human;
    const KernelMatchResult r = playKernelMatch(setup);
    // Quick matches can stall when no pawn may enter the home column, and then the finishing order
    // is incomplete.
    if (r.endReason != MatchLog::EndReason::Finished) continue;
    // The last player left is not recorded, so four people give three finishers. The set
    // comparison below makes sure that no seat finished twice.
    EXPECT_EQ(static_cast<int>(r.finishOrder.size()), players - 1);
    EXPECT_EQ(std::set<int>(r.finishOrder.begin(), r.finishOrder.end()).size(), r.finishOrder.size());
  }
}

TEST(KernelMatch, TheLogHeaderDescribesTheBoardAndEveryMoveStaysOnItsPath) {
  SeededRandom rng(5);
  KernelMatchSetup setup = seededMatch(RuleMode::Classic, 2, 5, BotDice::Script, rng);
  std::string log;
  MatchLog writer(log);
  playKernelMatch(setup, &writer, 7);
  std::istringstream lines(log);
  std::string line;
  std::getline(lines, line);
  const auto header = nlohmann::json::parse(line);
  EXPECT_EQ(header["m"], 7);
  EXPECT_EQ(header["t"], "start");
  EXPECT_EQ(header["mode"], "Classic");
  EXPECT_EQ(header["seats"], nlohmann::json::parse("[0,1]"));
  // Seat 1 of the match sits on board seat 2, which is why its offset is 26 although the seats
  // above read 0 and 1.
  EXPECT_EQ(header["offsets"], nlohmann::json::parse("[0,26]"));
  EXPECT_EQ(header["protected"], nlohmann::json::parse("[0,8,13,21,26,34,39,47]"));
  EXPECT_EQ(header["bots"], nlohmann::json::parse("[0,1]"));
  EXPECT_EQ(header["track"], 52);
  EXPECT_EQ(header["L"], 57);
  EXPECT_EQ(header["bot_script"], setup.scriptText);
  std::string last;
  while (std::getline(lines, line)) {
    const auto j = nlohmann::json::parse(line);
    EXPECT_FALSE(j.contains("time")) << "kernel lines carry no game time";
    if (j["t"] == "move") {
      EXPECT_GE(j["from"].get<int>(), -1);
      EXPECT_LE(j["to"].get<int>(), 56);
      // Moves only go forward, and leaving the yard fits the same rule as a step from -1 to a path
      // index.
      EXPECT_GT(j["to"].get<int>(), j["from"].get<int>());
    }
    // Overwritten on each line, so the check after the loop proves that the end line is the final
    // one.
    last = j["t"];
  }
  EXPECT_EQ(last, "end");
}

}  // namespace
}  // namespace ludo::rules::test
