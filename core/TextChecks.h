// Checks of what a player types into the login and menu screens before it is
// sent or stored: names, e-mail addresses, phone numbers, passwords and codes. Each
// returns the problem in words, or nothing when the text may be used. Used by
// the menus, the login screen and the account dialogs; standard library only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ludo {

inline constexpr size_t kMaxNameCharacters = 24;
inline constexpr size_t kMinPasswordCharacters = 6;
inline constexpr size_t kMaxPasswordBytes = 128;  // what the account backend takes
inline constexpr size_t kMaxEmailBytes = 254;
inline constexpr size_t kMaxRecoveryCodeBytes = 64;

// True when `text` is well-formed UTF-8 without control characters.
bool isPrintableUtf8(std::string_view text);
// Characters (code points) in well-formed UTF-8.
size_t utf8Length(std::string_view text);
// `text` as it fits a label of `characters` characters: longer ones are cut
// (between characters) and end in "...".
std::string shortened(std::string_view text, size_t characters);

// A display name: not blank, at most kMaxNameCharacters, printable UTF-8.
std::optional<std::string> nameProblem(std::string_view name);
// A phone number as typed: digits with an optional leading "+", 6 to 15 digits.
std::optional<std::string> phoneProblem(std::string_view phone);
// An account password: 6 characters or more, at most kMaxPasswordBytes,
// printable UTF-8.
std::optional<std::string> passwordProblem(std::string_view password);
// A one-time password as typed: 4 to 8 digits.
std::optional<std::string> codeProblem(std::string_view code);
// The code of a recovery mail as typed: 8 to kMaxRecoveryCodeBytes letters and digits.
std::optional<std::string> recoveryCodeProblem(std::string_view code);

}  // namespace ludo
