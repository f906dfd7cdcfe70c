// AccountDialogs: the account window of the main menu and its dialogs — the
// choice of social login, e-mail or guest with the link of a social account,
// the e-mail login, registration and password-reset dialogs, and the loading
// screen of a sign-in — wired to FacebookManager (navigation) and
// PlayFabManager (the backend calls). Used by the MenuScene builder; depends
// on scenes/UiKit and online/FacebookManager.
#pragma once

namespace ludo::engine {
class Object;
}  // namespace ludo::engine

namespace ludo::scenes {

// Builds the dialogs hidden on `root`, the menu's "AccountButton" that opens
// them, and hands the screen parts to the device's FacebookManager, which
// forgets them when `root` goes.
void buildAccountDialogs(engine::Object* root);

}  // namespace ludo::scenes
