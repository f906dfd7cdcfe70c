// The result window: the finished seats in their places, then the seats that
// did not finish, with the prize of the first place. Opened once by
// GameGUIController::ShowGameFinishWindow. Depends on the engine, PlayerObject
// and the host-platform bridge (TavoroEventManager).
//
// Scene wiring: `Window` and the per-slot arrays (slot 0 = first row);
// `PrizeMainObjects` and `prizeText` have entries for slots 0 and 1.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class PlayerObject;

class GameFinishWindowController : public engine::Component {
 public:
  using Slots = std::array<engine::Object*, 4>;

  engine::Object* Window = nullptr;
  Slots AvatarsMain{};   // one row per slot; hidden when created
  Slots AvatarsImage{};  // carries an Image
  Slots Names{};         // carries a Text
  Slots Backgrounds{};   // highlight of the local player's row
  std::array<engine::Object*, 2> PrizeMainObjects{};
  std::array<engine::Object*, 2> prizeText{};  // carries a Text
  Slots placeIndicators{};
  std::vector<std::shared_ptr<PlayerObject>> playersFinished;
  std::vector<std::shared_ptr<PlayerObject>> otherPlayers;
  std::string localPlayerId;  // whose row is highlighted online (set by the match flow)

  // Fills and shows the window. Seats beyond the four slots are not shown.
  void showWindow(const std::vector<std::shared_ptr<PlayerObject>>& finished,
                  const std::vector<std::shared_ptr<PlayerObject>>& others, int firstPlacePrize, int secondPlacePrize);

  void start() override;  // hides every row

 private:
  bool shown_ = false;
  void fillRow(size_t slot, const PlayerObject& seat, bool online);
};

}  // namespace ludo
