/*
 * Fetches a picture over HTTP and decodes it as a PNG, with the missing client, the refused
 * answer, the undecodable body and the failed request all ending in the same null for `done`.
 */
#include "online/DownloadPicture.h"

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "platform/services/Services.h"

namespace ludo {

void downloadPicture(const std::string& url, std::function<void(const SpriteRef&)> done) {
  auto* http = engine::Device::current().services().http.get();
  // Here `done` runs before downloadPicture returns, so the caller's state must be ready before
  // the call.
  if (http == nullptr || url.empty()) {
    done(nullptr);
    return;
  }
  platform::HttpRequest request;
  request.url = url;
  // Both handlers copy `done` and `url`, because the references passed in may be gone when the
  // answer comes.
  http->send(
      std::move(request),
      [done, url](const platform::HttpResponse& response) {
        if (response.status != 200) {
          engine::debugLogWarning("Picture " + url + ": status " + std::to_string(response.status));
          done(nullptr);
          return;
        }
        auto sprite = engine::Sprite::fromPng(std::vector<uint8_t>(response.body.begin(), response.body.end()));
        if (!sprite) engine::debugLogWarning("Picture " + url + " is not a PNG");
        done(sprite);
      },
      [done, url](const platform::HttpError& error) {
        engine::debugLogWarning("Picture " + url + " could not be downloaded: " + error.message);
        done(nullptr);
      });
}

}  // namespace ludo
