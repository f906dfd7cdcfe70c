// Readers of the social provider's answers: the login's access token, the
// graph's own profile (id, name, picture address), the ids of a people list
// (or its entries), a share's post id and a refusal's message. Each takes the answer text as it
// came and returns what it could read, or nothing. Used by ProviderSocialSdk
// and the Facebook manager; depends on nlohmann-json.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ludo::platform {

struct SocialProfile {
  std::optional<std::string> id, name, pictureUrl;
};

[[nodiscard]] std::optional<std::string> readSocialAccessToken(std::string_view body);
[[nodiscard]] SocialProfile readSocialProfile(std::string_view body);
[[nodiscard]] std::vector<std::string> readSocialPeopleIds(std::string_view body);
// The entries of a people list ("data") that have an id; name and picture may be missing.
[[nodiscard]] std::vector<SocialProfile> readSocialPeople(std::string_view body);
[[nodiscard]] std::optional<std::string> readSocialPostId(std::string_view body);
[[nodiscard]] std::optional<std::string> readSocialErrorMessage(std::string_view body);

}  // namespace ludo::platform
