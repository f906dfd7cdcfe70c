/*
 * Plays a batch of bot matches on worker threads and sums up their figures. Workers draw match
 * indexes from a shared counter, and each match seeds its own generator from the run's seed and
 * its index, so it makes no difference which thread plays it. Each worker counts in a Tally of its
 * own, merged after the threads have joined, so counting needs no lock. Logged matches are written
 * to one string each and reach the stream in index order.
 */
#include "app/sim/Simulation.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "rules/SeededRandom.h"

namespace ludo {

using namespace rules;

// A match adds one win at most, so the sum counts the matches in which some seat finished; the
// others are left out.
long long SimReport::decidedMatches() const {
  long long n = 0;
  for (long long w : winsBySeat) n += w;
  return n;
}

// Values outside 2 to 4 are not refused: anything lower gives two seats, anything higher four.
std::vector<int> boardSeatsFor(int players) {
  if (players <= 2) return {0, 2};
  if (players == 3) return {0, 1, 2};
  return {0, 1, 2, 3};
}

// The script is drawn from `rng` before any roll. Adding or moving a draw changes the matches a
// given seed produces.
KernelMatchSetup simMatchSetup(const SimOptions& options, SeededRandom& rng) {
  KernelMatchSetup setup;
  setup.mode = options.mode;
  for (int boardSeat : boardSeatsFor(options.players)) setup.seats.push_back({boardSeat, SeatKind::Bot});
  setup.botDice = options.dice;
  if (options.dice == BotDice::Script) {
    // The text (for the log) is written only when a log asks for it.
    setup.script = drawBotScript(options.playerTime, rng);
  }
  // The seat is ignored: all seats share one stream, so the order in which the kernel asks decides
  // who gets which number.
  setup.rollSource = [&rng](int) { return rng.range(1, 7); };
  return setup;
}

namespace {

// [SECTION] One worker's share

struct Tally {
  // `seconds` stays 0 in a tally; runSimulation sets it once from the clock, as the workers' times
  // overlap.
  SimReport report;
  void add(const KernelMatchResult& r) {
    ++report.matches;
    report.rolls += r.rolls;
    report.moves += r.moves;
    report.captures += r.captures;
    report.turns += r.turns;
    // The first seat to finish is the winner; a match nobody finished adds no win.
    if (!r.finishOrder.empty()) ++report.winsBySeat[static_cast<std::size_t>(r.finishOrder.front())];
    report.stalledMatches += r.endReason == MatchLog::EndReason::Stalled;
    report.rollLimitMatches += r.endReason == MatchLog::EndReason::RollLimit;
  }
  void merge(const SimReport& o) {
    report.matches += o.matches;
    report.rolls += o.rolls;
    report.moves += o.moves;
    report.captures += o.captures;
    report.turns += o.turns;
    for (std::size_t i = 0; i < report.winsBySeat.size(); ++i) report.winsBySeat[i] += o.winsBySeat[i];
    report.stalledMatches += o.stalledMatches;
    report.rollLimitMatches += o.rollLimitMatches;
  }
};

// `rng` is declared before `setup`, whose roll source refers to it, so it outlives the setup.
void playOne(const SimOptions& options, int index, Tally& tally, std::string* log) {
  SeededRandom rng(SeededRandom::derive(options.seed, static_cast<std::uint64_t>(index)));
  KernelMatchSetup setup = simMatchSetup(options, rng);
  if (log) {
    // With random dice there is no script, and the text stays empty.
    if (!setup.script.empty()) setup.scriptText = botMovesText(setup.script);
    MatchLog writer(*log);
    tally.add(playKernelMatch(setup, &writer, index));
  } else {
    tally.add(playKernelMatch(setup));
  }
}

}  // namespace

// [SECTION] The run

SimReport runSimulation(const SimOptions& options, std::ostream* log) {
  const auto started = std::chrono::steady_clock::now();
  const int jobs = std::max(1, options.jobs);
  // Logged runs go block by block so the lines can be written in match order without
  // holding the whole run in memory.
  const int block = log ? 512 : std::max(1, options.matches);
  Tally total;
  std::vector<std::string> logs;
  for (int first = 0; first < options.matches; first += block) {
    const int count = std::min(block, options.matches - first);
    if (log) logs.assign(static_cast<std::size_t>(count), {});
    // fetch_add gives each index to one worker only; a worker stops at the first value that
    // reaches `count`.
    std::atomic<int> next{0};
    // Sized before the threads start, so no entry moves while a worker writes to it.
    std::vector<Tally> tallies(static_cast<std::size_t>(jobs));
    auto work = [&](int job) {
      for (int k = next.fetch_add(1); k < count; k = next.fetch_add(1))
        playOne(options, first + k, tallies[static_cast<std::size_t>(job)],
                log ? &logs[static_cast<std::size_t>(k)] : nullptr);
    };
    std::vector<std::thread> threads;
    // The calling thread serves as worker 0, so one job starts no thread.
    for (int j = 1; j < jobs; ++j) threads.emplace_back(work, j);
    work(0);
    // The workers use this block's locals by reference, so they must end before the tallies and
    // logs are read or go out of scope.
    for (auto& t : threads) t.join();
    for (const Tally& t : tallies) total.merge(t.report);
    if (log)
      for (const std::string& text : logs) log->write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  // The time includes writing the log.
  total.report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return total.report;
}

std::string simReportJson(const SimOptions& options, const SimReport& r) {
  const double matches = static_cast<double>(std::max(1LL, r.matches));
  const double seconds = r.seconds > 0 ? r.seconds : 1e-9;
  const long long decided = r.decidedMatches();
  const double firstSeatShare = decided ? static_cast<double>(r.winsBySeat[0]) / static_cast<double>(decided) : 0;
  std::string wins = "[";
  for (int s = 0; s < options.players; ++s) {
    if (s) wins += ',';
    wins += std::to_string(r.winsBySeat[static_cast<std::size_t>(s)]);
  }
  wins += ']';
  char buffer[1024];
  // The advantage is the first seat's share of decided matches less an even share: 300 wins of
  // 1000 among four players give 0.3 - 0.25 = 0.05. snprintf cuts off what does not fit, so added
  // fields must stay within the buffer.
  std::snprintf(buffer, sizeof buffer,
                "{\"matches\":%lld,\"players\":%d,\"mode\":\"%s\",\"dice\":\"%s\",\"seed\":%llu,\"jobs\":%d,"
                "\"seconds\":%.6f,\"matches_per_second\":%.1f,\"moves_per_second\":%.1f,\"rolls_per_second\":%.1f,"
                "\"rolls_per_match\":%.3f,\"turns_per_match\":%.3f,\"moves_per_match\":%.3f,"
                "\"captures_per_match\":%.3f,\"wins_by_seat\":%s,\"first_seat_advantage\":%.5f,"
                "\"stalled_matches\":%lld,\"roll_limit_matches\":%lld}",
                r.matches, options.players, std::string(modeName(options.mode)).c_str(),
                options.dice == BotDice::Script ? "script" : "random", static_cast<unsigned long long>(options.seed),
                std::max(1, options.jobs), r.seconds, static_cast<double>(r.matches) / seconds,
                static_cast<double>(r.moves) / seconds, static_cast<double>(r.rolls) / seconds,
                static_cast<double>(r.rolls) / matches, static_cast<double>(r.turns) / matches,
                static_cast<double>(r.moves) / matches, static_cast<double>(r.captures) / matches, wins.c_str(),
                decided ? firstSeatShare - 1.0 / options.players : 0.0, r.stalledMatches, r.rollLimitMatches);
  return buffer;
}

}  // namespace ludo
