// A match from the command line is set up exactly as the setup screens would
// set it up: session flags, opponent count, rule set and a fresh bot script,
// then the match scene is loaded at the end of the frame.
#include "app/MatchOptions.h"

#include <CLI/CLI.hpp>

#include "core/GameManager.h"
#include "engine/Device.h"
#include "match/GameGUIController.h"
#include "rules/BotScript.h"
#include "scenes/ArtLibrary.h"

namespace ludo {

// CLI11 keeps references to the members bound here and writes to them while parsing, so this
// object must stay at the same address until the parse is over.
void MatchOptions::addTo(CLI::App& cli) {
  // The Range and IsMember checks reject bad values during the parse, so validate() does not test
  // these ranges again.
  cli.add_option("--offline", offlineBots, "Play offline against N bots (1-3)")->check(CLI::Range(1, 3));
  cli.add_option("--local", localSeats, "Pass-and-play with N seats on this device (2-4)")->check(CLI::Range(2, 4));
  cli.add_option("--online", onlinePlayers, "Play online at a public table of N seats (2 or 4)")
      ->check(CLI::IsMember({2, 4}));
  cli.add_option("--table", tableId, "The table (of the server's betting tables) to play at; default the first");
  cli.add_flag("--create-private", createPrivate, "Create a private room named by this player's code and play there");
  cli.add_option("--join-private", joinPrivate, "Join the private room CODE and play there");
  cli.add_flag("--real-money", realMoney,
               "With --online N, --create-private or --join-private: play at the real-money tables, through their "
               "own menu, rooms (private tables have 8-digit codes) and match scene");
  // A callback instead of a plain binding, because "--mode Classic" leaves mode equal to its
  // default; only modeGiven lets anyGiven() notice that the option was typed.
  cli.add_option_function<std::string>(
         "--mode", [this](const std::string& name) { mode = name, modeGiven = true; },
         "Rule set: Classic, Master or Quick")
      ->check(CLI::IsMember({"Classic", "Master", "Quick"}));
  cli.add_flag("--autoplay", autoplay, "The local seats play by themselves, through taps on the die and pawns");
  cli.add_flag("--until-result", untilResult, "Stop once the result window has been open for a second");
  cli.add_option("--log", logFile, "Write the match log (JSON Lines) to FILE");
  cli.add_option(
      "--show", show,
      "For screenshots: in a match, open a window shortly before the run ends (chat or quit); "
      "otherwise stop the start flow at that screen (signup, profile, otp, menu, settings, online, waiting, "
      "waiting-private, join-code, "
      "offline, tables, local, playerinfo, editprofile, rename, logout, exit, about, privacy, shop, shop-emoji, "
      "wheel, video, quit)");
}

// Reports the first conflict found, in the order below. Options that pass fit at most one of the
// offline, local and online kinds, so kind() is unambiguous for them.
std::optional<std::string> MatchOptions::validate(bool runLengthGiven) const {
  if (offlineBots > 0 && localSeats > 0)
    return "--offline and --local cannot be combined: choose bots or pass-and-play";
  if (online() && (offlineBots > 0 || localSeats > 0))
    return "--online, --create-private and --join-private play online: leave out --offline and --local";
  if (createPrivate && !joinPrivate.empty())
    return "--create-private and --join-private cannot be combined: one device creates, the other joins";
  // An empty code means the option was not given, so only a non-empty one is measured.
  if (!joinPrivate.empty() && joinPrivate.size() < 8) return "--join-private needs the room's code of 8 characters";
  if (realMoney && !online())
    return "--real-money plays online: add --online N, --create-private or --join-private CODE";
  // Applies to matches only: without one, --show names a screen of the start flow and passes
  // through unchecked.
  if (wantsMatch() && !show.empty() && show != "chat" && show != "quit") return "--show in a match opens chat or quit";
  if (wantsMatch() && !show.empty() && !runLengthGiven)
    return "--show needs --run SECONDS: the window opens shortly before the run ends";
  return std::nullopt;
}

MatchOptions::Kind MatchOptions::kind() const {
  if (online()) return Kind::Online;
  if (localSeats > 0) return Kind::Local;
  if (offlineBots > 0) return Kind::Offline;
  return Kind::None;
}

// Counts the local player too, so this is the number of seats at the table and not the number of
// opponents.
int MatchOptions::seats() const {
  switch (kind()) {
    case Kind::Local: return localSeats;
    // A private room without --online leaves onlinePlayers at 0 and counts as two seats;
    // "--create-private --online 4" gives four.
    case Kind::Online: return onlinePlayers > 0 ? onlinePlayers : 2;
    // The bots plus the local player: 3 bots make 4 seats. With no match option set this gives 1,
    // so a caller that wants the default match has to set offlineBots first, as MatchRun does.
    default: return offlineBots + 1;
  }
}

// Any name other than "Master" and "Quick" falls back to Classic.
MyGameMode MatchOptions::gameMode() const {
  if (mode == "Master") return MyGameMode::Master;
  if (mode == "Quick") return MyGameMode::Quick;
  return MyGameMode::Classic;
}

void MatchOptions::prepareSession(engine::Device& device) const {
  engine::Device::Scope scope(device);
  GameManager& session = GameManager::Instance();
  // Set for bots and pass-and-play alike; LocalMode on the next line tells the two apart.
  session.offlineMode = true;
  session.LocalMode = kind() == Kind::Local;
  session.mode = gameMode();
  // Type, requiredPlayers and offlinePlayer() all derive from seats() and have to agree.
  // "--offline 2" gives 3 seats: ThreePlayer, 3 required players and an offlinePlayer() of 2.
  // Counts other than 2 and 3 become FourPlayer.
  session.type = seats() == 2 ? MyGameType::TwoPlayer : seats() == 3 ? MyGameType::ThreePlayer : MyGameType::FourPlayer;
  session.requiredPlayers = seats();
  GameGUIController::offlinePlayer() = seats() - 1;
  // Bots play from the same kind of script an online room shares; offline it
  // is simply made here.
  const auto script = rules::extractBotMoves(rules::generateBotMoves(session.playerTime, device.random()));
  session.botDiceValues = script.botDiceValues;
  session.botDelays = script.botDelays;
  // Pictures for the seats: the player's own, and a different one per opponent.
  const auto avatars = scenes::ArtLibrary::avatars();
  // A picture already chosen is kept. The modulo keeps the stored index inside the list, whatever
  // its length.
  if (!session.avatarMy) session.avatarMy = avatars[static_cast<size_t>(session.avatarMyIndex) % avatars.size()];
  // Opponents draw from index 1 upwards, leaving out picture 0. This count is a modulus below, so
  // the list needs at least two pictures.
  const size_t others = avatars.size() - 1;
  const size_t first = static_cast<size_t>(device.random().range(0, static_cast<int>(others)));
  // Steps through the pictures by 3 from a random start and wraps around. With 10 pictures, others
  // is 9; a first of 4 gives the opponents pictures 5, 8 and 2. Slots that already have a picture
  // keep it, but still use up their step.
  for (size_t i = 0; i < session.opponentsAvatars.size(); ++i)
    if (!session.opponentsAvatars[i]) session.opponentsAvatars[i] = avatars[1 + (first + 3 * i) % others];
}

}  // namespace ludo
