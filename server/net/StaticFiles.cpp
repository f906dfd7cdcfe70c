/*
 * Answers GET and HEAD requests with files from one folder. open() fixes the root in canonical
 * form; for each request answer() has resolve() turn the target into a real file under that root,
 * then picks the plain file or its ".gz" twin, builds the headers and reads the body last, only
 * when it is needed. No file content is kept between requests, so a changed file shows at the next
 * one.
 */
#include "server/net/StaticFiles.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace ludo::server {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path part of a request target, percent-decoded; nullopt when it is not
// a plain absolute path or hides a slash, a backslash or a NUL in an escape.
std::optional<std::string> decodedPath(std::string_view target) {
  // The query is cut off before decoding, so "%3F" remains a question mark in a file name.
  target = target.substr(0, target.find_first_of("?#"));
  if (target.empty() || target[0] != '/') return std::nullopt;
  std::string path;
  for (size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    if (c == '%') {
      if (i + 2 >= target.size()) return std::nullopt;
      const int high = hexValue(target[i + 1]), low = hexValue(target[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      // An escaped slash would otherwise add a segment the sender did not write as one, and a NUL
      // would end the name early in system calls.
      if (c == '/' || c == '\\' || c == '\0') return std::nullopt;
      i += 2;
    } else if (c == '\\' || c == '\0') {
      return std::nullopt;
    }
    path += c;
  }
  return path;
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream body;
  body << in.rdbuf();
  // Tests the input stream and not `body`: inserting an empty file sets the fail bit on `body`,
  // yet an empty file is a good answer.
  if (in.bad()) return std::nullopt;
  return std::move(body).str();
}

bool acceptsGzip(const HttpRequest& request) {
  const std::string accepted = request.header("Accept-Encoding");
  return accepted.find("gzip") != std::string::npos;
}

HttpResponse plain(int status, std::string text) {
  return HttpResponse{status, "text/plain; charset=utf-8", std::move(text), {}};
}

}  // namespace

std::optional<StaticFiles> StaticFiles::open(const std::filesystem::path& root, std::string& error) {
  std::error_code ec;
  // resolve() compares canonical paths with this root. If /srv/web were a link to /data/web and
  // kept as written, every file would appear to lie outside it.
  const auto canonical = std::filesystem::canonical(root, ec);
  if (ec || !std::filesystem::is_directory(canonical, ec)) {
    error = "the web folder " + root.string() + " is not a folder that can be read";
    return std::nullopt;
  }
  return StaticFiles(canonical);
}

std::string_view StaticFiles::mimeTypeOf(std::string_view fileName) {
  static const std::vector<std::pair<std::string_view, std::string_view>> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
  };
  // Compares the end of the name with letter case, so "A.PNG" gets the fallback type.
  for (const auto& [extension, type] : types)
    if (fileName.size() >= extension.size() && fileName.substr(fileName.size() - extension.size()) == extension)
      return type;
  return "application/octet-stream";
}

// Walks the decoded path segment by segment and gives a canonical path to a regular file under the
// root, or nullopt, which answer() turns into 404.
std::optional<std::filesystem::path> StaticFiles::resolve(std::string_view target) const {
  const auto path = decodedPath(target);
  if (!path) return std::nullopt;
  std::filesystem::path file = root_;
  std::string_view rest = *path;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // Leading, doubled and trailing slashes leave empty segments: "/a//b/" names the same file as
    // "/a/b".
    if (segment.empty()) continue;
    // Runs on decoded text, so "%2e%2e" is caught here as well.
    if (segment[0] == '.') return std::nullopt;  // "..", "." and hidden files alike
    file /= std::string(segment);
  }
  std::error_code ec;
  // A folder stands for its index.html; without one, canonical() below fails and the result is
  // nullopt.
  if (std::filesystem::is_directory(file, ec)) file /= "index.html";
  const auto real = std::filesystem::canonical(file, ec);
  if (ec) return std::nullopt;
  // Links are followed, so the real place must still be under the folder.
  const auto relative = real.lexically_relative(root_);
  // A link that leads out of the folder gives a relative path starting with "..". The comparison
  // goes by whole path parts, so /data/web2 does not pass for /data/web.
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  // A folder named index.html, a pipe or a device ends here.
  if (!std::filesystem::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

HttpResponse StaticFiles::answer(const HttpRequest& request) const {
  const bool head = request.method == "HEAD";
  if (request.method != "GET" && !head) {
    HttpResponse refused = plain(405, "Only GET and HEAD reach the game's files\n");
    refused.headers.emplace_back("Allow", "GET, HEAD");
    return refused;
  }
  const auto file = resolve(request.target);
  if (!file) return plain(404, "Not found\n");

  std::error_code ec;
  // Size and time come from the plain file even when the twin is sent; both go into the ETag.
  const auto size = std::filesystem::file_size(*file, ec);
  const auto modified = std::filesystem::last_write_time(*file, ec).time_since_epoch().count();
  std::filesystem::path sent = *file;
  bool gzipped = false;
  if (acceptsGzip(request)) {
    // The twin's name is the full name plus ".gz": app.js has app.js.gz beside it.
    std::filesystem::path twin = *file;
    twin += ".gz";
    // A twin older than its file is passed over, as it would deliver the content from before the
    // last change.
    if (std::filesystem::is_regular_file(twin, ec) &&
        std::filesystem::last_write_time(twin, ec) >= std::filesystem::last_write_time(*file, ec)) {
      sent = twin;
      gzipped = true;
    }
  }
  // The two encodings need different tags because their bytes differ: size 1200 and time 42 give
  // "1200-42" plain and "1200-42-gz" compressed, quotes included.
  const std::string etag = "\"" + std::to_string(size) + "-" + std::to_string(modified) + (gzipped ? "-gz" : "") + "\"";

  HttpResponse response;
  // The type follows the plain name, not `sent`; Content-Encoding tells the browser about the
  // compression.
  response.contentType = std::string(mimeTypeOf(file->filename().string()));
  // "no-cache" lets a browser keep its copy but makes it ask each time, which the ETag then
  // answers cheaply with 304.
  response.headers.emplace_back("Cache-Control", "no-cache");
  response.headers.emplace_back("ETag", etag);
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  // Set on plain answers too, so a shared cache does not hand one encoding to a client that asked
  // for the other.
  response.headers.emplace_back("Vary", "Accept-Encoding");
  if (gzipped) response.headers.emplace_back("Content-Encoding", "gzip");
  // Matches one tag exactly as sent out; a list of tags gets the full answer. The headers are
  // already in place, so a 304 carries them too.
  if (request.header("If-None-Match") == etag) {
    response.status = 304;
    return response;
  }
  // HEAD gets the headers of the matching GET without the file being read.
  if (head) return response;
  auto body = readFile(sent);
  // The file can vanish or become unreadable after resolve(); a fresh response then replaces the
  // one with the file's headers.
  if (!body) return plain(500, "The file could not be read\n");
  response.body = std::move(*body);
  return response;
}

HttpHandler StaticFiles::handler() const {
  // The handler holds its own copy of this object, so it may outlive it. It responds before
  // returning, on the calling thread.
  return [files = *this](HttpRequest request, HttpResponder respond) { respond(files.answer(request)); };
}

}  // namespace ludo::server
