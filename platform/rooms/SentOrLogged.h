// The room and chat clients answer a request they will not send (their state
// does not allow it) with false. Callers that have nothing better to do about
// such a refusal hand the answer to sentOrLogged, so it reaches the device's
// log with the request's name instead of vanishing. Depends on engine/Log.h.
#pragma once

#include <string>
#include <string_view>

#include "engine/Log.h"

namespace ludo::platform {

// `sent` as given; a warning naming `request` when it is false.
inline bool sentOrLogged(bool sent, std::string_view request) {
  if (!sent) engine::debugLogWarning(std::string(request) + " was not sent: the client's state does not allow it");
  return sent;
}

}  // namespace ludo::platform
