// Downloads a picture (a PNG at an address given by the social network or a
// player's record) through the current device's HTTP client and makes a
// sprite of it. Used for the own social picture and the friends screen's
// rows. Depends on the engine and the platform's HTTP client.
#pragma once

#include <functional>
#include <string>

#include "core/SessionFields.h"

namespace ludo {

// `done` gets the picture, or null when there is no HTTP client, the request
// failed, the answer was not 200 or the bytes are not a PNG; the reason is
// logged. `done` runs on the game thread; the caller guards it.
void downloadPicture(const std::string& url, std::function<void(const SpriteRef&)> done);

}  // namespace ludo
