// Which wallet value a wallet label shows (see UpdateCoinsFrameValue).
// Set per label in the scene. Standard library only.
#pragma once

namespace ludo {

enum class CoinsType { coinOnly = 0, winAmount = 1, Both = 2 };

}  // namespace ludo
