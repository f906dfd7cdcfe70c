#include "core/UpdateCoinsFrameValue.h"

#include <string>

#include "core/GameManager.h"
#include "engine/Text.h"

namespace ludo {

void UpdateCoinsFrameValue::update() {
  if (text == nullptr) return;
  const auto& session = GameManager::Instance();
  switch (coinType) {
    case CoinsType::coinOnly: text->text = std::to_string(session.coinsCount); break;
    case CoinsType::winAmount: text->text = std::to_string(session.winAmount); break;
    case CoinsType::Both:
      // Summed in 64 bits: two large balances must not wrap into a negative label.
      text->text = std::to_string(static_cast<long long>(session.coinsCount) + session.winAmount);
      break;
  }
}

}  // namespace ludo
