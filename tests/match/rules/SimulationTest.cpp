/*
 * Runs whole simulated matches and checks that their figures, their JSON report and their logs can
 * be relied on. The options fix seed, mode, players and dice, runSimulation plays the matches and
 * may write a line-based log, and replayMatchLog reads that log back and judges each match against
 * the rules. The tests therefore cover the round trip from options to log to replay, including
 * logs that were damaged on purpose.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim/MatchReplay.h"
#include "app/sim/Simulation.h"

namespace ludo::test {
namespace {

// Both dice sources are run because each must give results that depend on the seed and not on how
// the matches are shared among threads. Timings are left out of the comparison, since they differ
// from run to run.
TEST(Simulation, GivesTheSameFiguresAndTheSameLogWhateverTheNumberOfJobs) {
  for (rules::BotDice dice : {rules::BotDice::Script, rules::BotDice::Source}) {
    SimOptions options;
    options.matches = 600;  // more than one logging block
    options.players = 3;
    options.mode = rules::RuleMode::Master;
    options.seed = 42;
    options.dice = dice;
    std::ostringstream oneLog, manyLog;
    options.jobs = 1;
    const SimReport one = runSimulation(options, &oneLog);
    options.jobs = 4;
    const SimReport many = runSimulation(options, &manyLog);
    EXPECT_EQ(one.rolls, many.rolls);
    EXPECT_EQ(one.moves, many.moves);
    EXPECT_EQ(one.captures, many.captures);
    EXPECT_EQ(one.winsBySeat, many.winsBySeat);
    EXPECT_EQ(one.stalledMatches, many.stalledMatches);
    EXPECT_EQ(oneLog.str(), manyLog.str());
    // This run still uses four jobs, so it differs from the previous one in the missing log alone.
    const SimReport unlogged = runSimulation(options);
    EXPECT_EQ(unlogged.moves, one.moves) << "logging must not change the matches";
    EXPECT_EQ(one.matches, 600);
    // A match ends in one of three ways: decided, stalled or stopped by the roll limit. The sum
    // would be off if one were counted twice or lost.
    EXPECT_EQ(one.decidedMatches() + one.stalledMatches + one.rollLimitMatches, one.matches);
  }
}

TEST(Simulation, ReportsEveryFigureAsJson) {
  SimOptions options;
  options.matches = 50;
  const SimReport report = runSimulation(options);
  const std::string json = simReportJson(options, report);
  // The search includes the quotes and the colon, so "matches" cannot be satisfied by
  // "matches_per_second". Values are not looked at.
  for (const char* key : {"matches", "seconds", "matches_per_second", "moves_per_second", "rolls_per_second",
                          "rolls_per_match", "turns_per_match", "moves_per_match", "captures_per_match", "wins_by_seat",
                          "first_seat_advantage", "stalled_matches"})
    EXPECT_NE(json.find(std::string("\"") + key + "\":"), std::string::npos) << key;
}

// Converting a double outside the range of int is undefined in C++, so the reader has to test a
// number before it converts it. A plain cast would also turn 2.5 into 2, a believable bot seat.
TEST(Simulation, AReplayRefusesNumbersThatAreNoWholeIntsInsteadOfCastingThem) {
  const std::string header =
      R"({"m":0,"t":"start","mode":"Classic","seats":[0,1],"track":52,"L":57,"offsets":[0,26],"bots":[]})";
  struct Case {
    std::string log;
    const char* expected;
  } cases[] = {
      {header + "\n" +
           R"({"m":0,"t":"roll","seat":0,"value":1234567890123456789012345678901234567890123456789012345678})",
       "die face"},
      {header + "\n" + R"({"m":0,"t":"roll","seat":1e300,"value":6})", "seat number"},
      {R"({"m":0,"t":"start","mode":"Classic","seats":[0,1],"track":1e300,"L":57,"offsets":[0,26]})", "standard board"},
      {R"({"m":0,"t":"start","mode":"Classic","seats":[1e300,1],"track":52,"L":57,"offsets":[0,26]})", "seats"},
      {R"({"m":0,"t":"start","mode":"Classic","seats":[0,1],"track":52,"L":57,"offsets":[0,26],"bots":[2.5]})", "bots"},
      {R"({"m":4294967296,"t":"start"})", "unreadable line"},
  };
  for (const Case& c : cases) {
    const auto replayed = replayMatchLog(c.log);
    // Even a line without a usable match number has to produce one entry, so that a bad log is
    // reported and not silently skipped.
    ASSERT_EQ(replayed.size(), 1u) << c.log;
    EXPECT_FALSE(replayed[0].consistent) << c.log;
    EXPECT_NE(replayed[0].difference.find(c.expected), std::string::npos)
        << c.log << " gave: " << replayed[0].difference;
  }
}

}  // namespace
}  // namespace ludo::test

namespace ludo::test {
namespace {

TEST(MatchReplay, AgreesWithEveryMatchTheKernelLoggedAndSpotsATamperedOne) {
  for (rules::RuleMode mode : {rules::RuleMode::Classic, rules::RuleMode::Master, rules::RuleMode::Quick}) {
    SimOptions options;
    options.matches = 30;
    options.players = 4;
    options.mode = mode;
    std::ostringstream log;
    runSimulation(options, &log);
    for (const ReplayedMatch& m : replayMatchLog(log.str())) EXPECT_TRUE(m.consistent) << m.difference;

    // The same log with one bot roll changed no longer follows the rules.
    std::string text = log.str();
    const std::size_t at = text.find("\"t\":\"roll\",\"seat\":1,\"value\":");
    ASSERT_NE(at, std::string::npos);
    char& digit = text[at + std::string("\"t\":\"roll\",\"seat\":1,\"value\":").size()];
    // The new digit stays a valid die face, a 6 becoming 1 and a 3 becoming 4, so the replay has
    // to notice the change through the rules and not through a range check. The reference edits
    // the text in place.
    digit = digit == '6' ? '1' : static_cast<char>(digit + 1);
    int inconsistent = 0;
    for (const ReplayedMatch& m : replayMatchLog(text)) inconsistent += !m.consistent;
    // Exactly one: the changed roll must not spill over into the other 29 matches of the log.
    EXPECT_EQ(inconsistent, 1) << rules::modeName(mode);
  }
}

}  // namespace
}  // namespace ludo::test
