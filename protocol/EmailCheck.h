// The e-mail address check the client runs before registration and the
// server repeats, because a request may come from anywhere. Case-sensitive:
// an address must start and end its local part with a lower-case letter or a
// digit. No dependencies.
#pragma once

#include <string_view>

namespace ludo::protocol {

[[nodiscard]] bool isValidEmail(std::string_view email);

}  // namespace ludo::protocol
