// The e-mail address check the client also runs before registration; the
// server repeats it because a request may come from anywhere. Case-sensitive:
// an address must start and end its local part with a lower-case letter or a
// digit. No dependencies.
#pragma once

#include <string_view>

namespace ludo::server {

[[nodiscard]] bool isValidEmail(std::string_view email);

}  // namespace ludo::server
