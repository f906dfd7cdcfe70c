// The same seeded matches through the whole match screen (scene, components, match flow,
// autoplay tapping for the people) and on the rules kernel alone must give the same
// rolls, moves, captures, joints, turns and finishes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "app/App.h"
#include "app/MatchOptions.h"
#include "app/MatchRun.h"
#include "app/sim/MatchReplay.h"
#include "match/MatchLogRecorder.h"
#include "scenes/GameSceneLayout.h"

namespace ludo::test {
namespace {

// Plays each listed mode and seat count through the headless app, records the match as a log, then
// hands the log text to replayMatchLog, which reports whether the rules give the same match. The
// log is all that passes between the two halves, so it has to be opened while the match runs and
// read back after it. StackMatch sets up the match and also names the log file and the test case.
struct StackMatch {
  MatchOptions::Kind kind;
  int seats;
  std::string mode;
};

std::string playOnTheStack(const StackMatch& m, std::uint64_t seed, const std::filesystem::path& logPath) {
  AppOptions app;
  app.headless = true;
  app.seed = seed;
  app.speed = 4;  // coarser frames; the rules do not depend on the frame length
  app.runSeconds = 4000;
  // Named after the log, so each case has its own data: Quick-local-3.jsonl gives
  // data-Quick-local-3, shared by that case's seeds.
  app.dataDir = logPath.parent_path() / ("data-" + logPath.stem().string());
  MatchOptions match;
  // Offline counts only the bots: 4 seats means offlineBots = 3, leaving one seat for the player.
  if (m.kind == MatchOptions::Kind::Local)
    match.localSeats = m.seats;
  else
    match.offlineBots = m.seats - 1;
  match.mode = m.mode;
  match.autoplay = true;
  match.untilResult = true;
  App ludo(app);
  MatchRun run(ludo, match);
  bool opened = false;
  // Once an open succeeds, later calls leave the log alone; a failed open is tried again on the
  // next call.
  run.setSceneHook([&](scenes::GameSceneLayout&) {
    if (!opened) opened = MatchLogRecorder::Instance().open(logPath);
  });
  (void)run.run();
  // A log that cannot be opened reads as an empty string, which the caller asserts on.
  std::ifstream in(logPath);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StackAgainstKernel : public ::testing::TestWithParam<StackMatch> {};

TEST_P(StackAgainstKernel, PlaysTheSameMatch) {
  const StackMatch& m = GetParam();
  // The process id keeps test processes running at the same time out of each other's logs.
  const auto dir = std::filesystem::temp_directory_path() / ("ludo-consistency-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / (m.mode + (m.kind == MatchOptions::Kind::Local ? "-local-" : "-offline-") +
                           std::to_string(m.seats) + ".jsonl");
  for (std::uint64_t seed : {17u, 29u, 101u}) {
    const std::string log = playOnTheStack(m, seed, path);
    ASSERT_FALSE(log.empty()) << "the match screen wrote no log";
    // Without an end record, a match cut short could still agree with the replay as far as it
    // went.
    EXPECT_NE(log.find("\"t\":\"end\""), std::string::npos) << "seed " << seed << ": the match did not end";
    EXPECT_NE(log.find("\"time\":"), std::string::npos) << "lines of the full stack carry game time";
    const auto replayed = replayMatchLog(log);
    // Fatal, because replayed[0] is read next.
    ASSERT_EQ(replayed.size(), 1u);
    EXPECT_TRUE(replayed[0].consistent) << "seed " << seed << ": " << replayed[0].difference << " (log at " << path
                                        << ")";
    // Agreement over a handful of lines would prove little, so at least 21 must have been
    // compared.
    EXPECT_GT(replayed[0].comparedLines, 20);
    // EXPECT failures do not stop the loop, and the next seed records to this same path.
    if (HasFailure()) return;  // keep the failing log for a look
  }
}

INSTANTIATE_TEST_SUITE_P(EveryModeWithTwoAndFourSeats, StackAgainstKernel,
                         ::testing::Values(StackMatch{MatchOptions::Kind::Offline, 2, "Classic"},
                                           StackMatch{MatchOptions::Kind::Offline, 4, "Classic"},
                                           StackMatch{MatchOptions::Kind::Offline, 2, "Master"},
                                           StackMatch{MatchOptions::Kind::Offline, 4, "Master"},
                                           StackMatch{MatchOptions::Kind::Offline, 2, "Quick"},
                                           StackMatch{MatchOptions::Kind::Offline, 4, "Quick"},
                                           StackMatch{MatchOptions::Kind::Local, 2, "Classic"},
                                           StackMatch{MatchOptions::Kind::Local, 4, "Master"},
                                           StackMatch{MatchOptions::Kind::Local, 3, "Quick"}),
                         [](const ::testing::TestParamInfo<StackMatch>& info) {
                           // GoogleTest wants unique names without hyphens, hence ClassicOffline2.
                           return info.param.mode +
                                  (info.param.kind == MatchOptions::Kind::Local ? "Local" : "Offline") +
                                  std::to_string(info.param.seats);
                         });

}  // namespace
}  // namespace ludo::test
