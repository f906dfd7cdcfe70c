// ConnectionLostDialog: the connection-loss dialog of the whole run, on its
// own persistent screen above the scenes: the retry panel ("No network", retry
// and play-offline controls), the offer of a match against one to three bots,
// and the quit confirmation of the back key, wired to ConnectionLostController.
// Built by the login scene the first time; depends on scenes/UiKit and
// online/ConnectionLostController.
#pragma once

namespace ludo {

class ConnectionLostController;

namespace scenes {

// The run's dialog, built now under the current device if it has none yet.
ConnectionLostController& ensureConnectionLostDialog();

}  // namespace scenes
}  // namespace ludo
