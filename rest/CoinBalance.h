// The server's coin balance on this device: the session's coin count and the
// stored "CoinUpdate" that the menu shows every frame, always set together so
// the shown balance follows every answer that moves it (the entry fee, a
// prize, the sign-in load, the wheel, a video reward). Needs a current
// engine::Device.
#pragma once

namespace ludo {

void storeServerBalance(int coins);

}  // namespace ludo
