// The social provider's HTTP routes.
//
// Index: [SECTION] Helpers, [SECTION] Pictures, [SECTION] Routes, [SECTION] Graph.
#include "server/social/SocialHttpHandler.h"

#include <png.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

#include "server/net/JsonExchange.h"
#include "server/net/RequestTarget.h"

namespace ludo::server {

using nlohmann::json;

// [SECTION] Helpers
namespace {

// Largest body handle() accepts, 65536 bytes included; anything longer gets 413 before any route
// parses it.
constexpr size_t kMaxBody = 64 * 1024;
constexpr int kDefaultPictureSize = 100;
// Caps both the size put into graph answers and the size drawn by the picture route, so the two
// agree and one picture needs at most 512 * 512 * 3 = 786432 bytes of pixels.
constexpr int kMaxPictureSize = 512;

// Errors in the shape graph clients expect: an "error" object with a code.
HttpResponse graphError(int status, int code, const std::string& message) {
  // The HTTP status and the code in the body are separate: callers here pass 190 for a failed
  // login or token and 100 for everything else, while the type is the same for all.
  return jsonAnswer(status, {{"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}});
}

std::string percentEncoded(const std::string& text) {
  // Bytes are read as unsigned char because a signed one above 127 would shift to a negative index
  // into kHex. Each byte is encoded on its own, so a space becomes %20 and the UTF-8 bytes C3 A9
  // become %C3%A9.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')
      out += static_cast<char>(c);
    else
      out += {'%', kHex[c >> 4], kHex[c & 15]};
  }
  return out;
}

// Reads "picture.width(200).height(200)" out of a fields list; the default
// size when the fields name no width.
int pictureSize(const std::string& fields) {
  // Only the width counts, since pictures are square; a height in the fields is ignored.
  const std::string marker = "width(";
  const size_t at = fields.find(marker);
  if (at == std::string::npos) return kDefaultPictureSize;
  const size_t close = fields.find(')', at);
  if (close == std::string::npos) return kDefaultPictureSize;
  // For "picture.width(200).height(200)" the marker is at 8 and the bracket at 17, so 17 - 8 - 6 =
  // 3 characters, "200", are parsed. The length can't underflow, because the marker itself holds
  // no closing bracket.
  auto value = parseStrictInteger(std::string_view(fields).substr(at + marker.size(), close - at - marker.size()));
  if (!value || *value < 1) return kDefaultPictureSize;
  return static_cast<int>(std::min<std::int64_t>(*value, kMaxPictureSize));
}

// [SECTION] Pictures
// A profile picture drawn from the user id: a coloured disc on a light
// ground, so each test user is recognisable without any stored image.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
  // libpng hands back the pointer given to png_set_write_fn, which must therefore be the output
  // vector and outlive the writing.
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

std::vector<std::uint8_t> profilePicture(const std::string& userId, int size) {
  // An FNV-1a hash of the id, relying on unsigned wrap-around. The same id always gives the same
  // colour, so nothing has to be remembered between requests.
  std::uint32_t seed = 2166136261u;
  for (unsigned char c : userId) seed = (seed ^ c) * 16777619u;
  // Each channel takes seven bits of its own byte of the hash and lands in 80 to 207, always
  // darker than the 236 of the ground. A low byte of 0xC5 gives 69, so red is 149.
  const std::uint8_t red = static_cast<std::uint8_t>(80 + (seed & 0x7f));
  const std::uint8_t green = static_cast<std::uint8_t>(80 + ((seed >> 8) & 0x7f));
  const std::uint8_t blue = static_cast<std::uint8_t>(80 + ((seed >> 16) & 0x7f));

  std::vector<std::uint8_t> pixels(static_cast<size_t>(size) * size * 3);
  // The middle lies between pixels when the size is even: for 100 it is 49.5, with a radius of 42,
  // which keeps the disc symmetric and clear of the edges.
  const double centre = (size - 1) / 2.0;
  const double radius = size * 0.42;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double dx = x - centre, dy = y - centre;
      const bool inside = dx * dx + dy * dy <= radius * radius;
      std::uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 3];
      p[0] = inside ? red : 236;
      p[1] = inside ? green : 236;
      p[2] = inside ? blue : 236;
    }

  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return out;
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so a failure in any later png_ call also ends in
  // this branch. The empty result is what the picture route turns into a 500.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, appendPng, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are packed RGB without padding, so row y starts at y * size * 3, matching the layout
  // filled above.
  for (int y = 0; y < size; ++y) png_write_row(png, &pixels[static_cast<size_t>(y) * size * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The Host header names this server as the client reached it; anything but a
// plain host and port falls back to loopback rather than being echoed.
std::string baseUrlFor(const HttpRequest& request, const std::string& scheme) {
  std::string host = request.header("Host");
  // The brackets and colons let IPv6 literals and ports through. A slash, space, quote or @ fails
  // the test, so the host can't add a path or user part to the picture links built from it.
  const bool plain = !host.empty() && host.size() < 256 &&
                     host.find_first_not_of(
                         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                         "0123456789.-:[]") == std::string::npos;
  return scheme + "://" + (plain ? host : std::string("127.0.0.1"));
}

std::string bearerToken(const HttpRequest& request, const RequestTarget& target) {
  const std::string header = request.header("Authorization");
  // The scheme matches in any letter case and needs at least one character after it. The header
  // wins over the access_token parameter; with neither, the empty text goes on to the token check.
  if (header.size() > 7 && equalsIgnoreCase(header.substr(0, 7), "Bearer ")) return header.substr(7);
  return target.param("access_token").value_or("");
}

}  // namespace

SocialHttpHandler::SocialHttpHandler(SocialProvider& provider, std::string scheme)
    : provider_(provider), scheme_(std::move(scheme)) {}

// [SECTION] Routes

HttpResponse SocialHttpHandler::handle(const HttpRequest& request) {
  auto target = parseRequestTarget(request.target);
  if (!target || target->path.rfind("/social/", 0) != 0) return graphError(404, 100, "Unknown path");
  if (request.body.size() > kMaxBody) return graphError(413, 100, "Body too large");
  // Drops the 8 characters of "/social/", so the routes below compare only what follows.
  const std::string route = target->path.substr(8);

  if (route == "login") {
    if (request.method != "POST") return graphError(405, 100, "Use POST");
    // With exceptions off, malformed JSON yields a discarded value that is no object, so it gets
    // the same 400 as a wrong shape. The object test must come first, because value() throws on
    // other types.
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.value("userId", json()).is_string())
      return graphError(400, 100, "userId and password are needed");
    const std::string userId = body["userId"].get<std::string>();
    const json password = body.value("password", json(""));
    if (!password.is_string()) return graphError(400, 100, "userId and password are needed");
    auto token = provider_.login(userId, password.get<std::string>());
    if (!token) return graphError(401, 190, "Unknown test user or wrong password");
    auto me = provider_.verifyAccessToken(*token);
    return jsonAnswer(200, {{"accessToken", *token}, {"userId", userId}, {"name", me ? me->name : ""}});
  }

  // Answered before the token check, since the picture links in graph answers carry no token.
  if (route.rfind("picture/", 0) == 0) {
    if (request.method != "GET") return graphError(405, 100, "Use GET");
    const std::string userId = route.substr(8);
    auto size = parseStrictInteger(target->param("size").value_or("100"));
    const int side =
        size && *size > 0 ? static_cast<int>(std::min<std::int64_t>(*size, kMaxPictureSize)) : kDefaultPictureSize;
    HttpResponse response;
    response.contentType = "image/png";
    const auto png = profilePicture(userId, side);
    response.body.assign(png.begin(), png.end());
    if (png.empty()) response.status = 500;
    return response;
  }

  // Everything below acts for the user behind the access token.
  const auto me = provider_.verifyAccessToken(bearerToken(request, *target));
  if (!me) return graphError(401, 190, "Invalid OAuth access token");

  if (route.rfind("graph/", 0) == 0) {
    if (request.method != "GET") return graphError(405, 100, "Use GET");
    // Leading slashes are dropped, so "graph//me" and "graph/me" reach the same path.
    std::string path = route.substr(6);
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    return graph(*me, path, target->param("fields").value_or(""), baseUrlFor(request, scheme_));
  }
  if (route == "apprequests" || route == "share") {
    if (request.method != "POST") return graphError(405, 100, "Use POST");
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object()) return graphError(400, 100, "The body must be a JSON object");
    if (route == "share") {
      // A missing link or quote counts as empty text, but one present with another type, null
      // included, is refused.
      const json link = body.value("link", json("")), quote = body.value("quote", json(""));
      if (!link.is_string() || !quote.is_string()) return graphError(400, 100, "link and quote are texts");
      return jsonAnswer(200,
                        {{"id", provider_.recordShare(me->id, link.get<std::string>(), quote.get<std::string>())}});
    }
    std::vector<std::string> to;
    // Accepts one id as a string, taken whole, or an array, from which entries that aren't strings
    // are dropped. Any other type leaves the list empty and is refused below.
    const json recipients = body.value("to", json::array());
    if (recipients.is_string())
      to.push_back(recipients.get<std::string>());
    else if (recipients.is_array()) {
      for (const json& id : recipients)
        if (id.is_string()) to.push_back(id.get<std::string>());
    }
    const json message = body.value("message", json(""));
    if (to.empty() || !message.is_string()) return graphError(400, 100, "to and message are needed");
    const std::string id = provider_.recordAppRequest(me->id, to, message.get<std::string>());
    // The answer lists the recipients as the provider stored them, read from its newest entry, so
    // nothing may be recorded between these two calls.
    const auto recorded = provider_.appRequests().back().toIds;
    return jsonAnswer(200, {{"request", id}, {"to", recorded}});
  }
  return graphError(404, 100, "Unknown path");
}

// [SECTION] Graph

HttpResponse SocialHttpHandler::graph(const SocialIdentity& me, const std::string& path, const std::string& fields,
                                      const std::string& baseUrl) {
  // Builds only the link and its dimensions; the image is drawn when the client fetches that link
  // from the picture route.
  const auto picture = [&baseUrl](const std::string& userId, int size) {
    return json{{"data",
                 {{"url", baseUrl + "/social/picture/" + percentEncoded(userId) + "?size=" + std::to_string(size)},
                  {"width", size},
                  {"height", size},
                  {"is_silhouette", false}}}};
  };
  const auto people = [&](const std::vector<SocialIdentity>& list) {
    // Starting from an array makes a user without friends get an empty list instead of null.
    json data = json::array();
    const int size = pictureSize(fields);
    for (const SocialIdentity& person : list) {
      json entry = {{"id", person.id}, {"name", person.name}};
      if (fields.find("picture") != std::string::npos) entry["picture"] = picture(person.id, size);
      data.push_back(entry);
    }
    return json{{"data", data}};
  };

  if (path == "me") {
    json body = {{"id", me.id}};
    // The id is always sent. Without a fields list the name comes too, but a picture is sent only
    // when asked for.
    if (fields.empty() || fields.find("name") != std::string::npos) body["name"] = me.name;
    if (fields.find("picture") != std::string::npos) body["picture"] = picture(me.id, pictureSize(fields));
    return jsonAnswer(200, body);
  }
  if (path == "me/friends") return jsonAnswer(200, people(provider_.friendsOf(me.id)));
  if (path == "me/invitable_friends") return jsonAnswer(200, people(provider_.invitableFriendsOf(me.id)));
  return graphError(404, 100, "Unknown graph path");
}

}  // namespace ludo::server
