// The browser game's files, served by ludo-server on its own port: GET and
// HEAD of the files under one folder (the web build), "/" answering with its
// index.html. Nothing outside that folder can be reached: a path with a ".."
// or hidden segment, an encoded slash or NUL, or one whose real location
// (links followed) leaves the folder is refused. Each answer carries its MIME
// type (application/wasm included), an ETag with "no-cache" so a new build is
// picked up at once while unchanged files cost a 304, and the precompressed
// twin (FILE.gz) when the browser takes gzip. Standard library only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "server/net/HttpExchange.h"

namespace ludo::server {

class StaticFiles {
 public:
  // `root` must be a folder; nullopt (and `error` says why) otherwise.
  static std::optional<StaticFiles> open(const std::filesystem::path& root, std::string& error);

  HttpResponse answer(const HttpRequest& request) const;
  HttpHandler handler() const;

  // The MIME type of a file name by its extension; "application/octet-stream" when unknown.
  static std::string_view mimeTypeOf(std::string_view fileName);

 private:
  explicit StaticFiles(std::filesystem::path root) : root_(std::move(root)) {}
  // The file a request path names inside the folder, or nullopt when it names none safely.
  std::optional<std::filesystem::path> resolve(std::string_view target) const;

  std::filesystem::path root_;  // canonical
};

}  // namespace ludo::server
