// The web folder's path reader: any request target gives an answer, and no
// answer ever carries the file that sits beside the folder, outside it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "server/net/StaticFiles.h"

namespace {

struct Folder {
  std::filesystem::path base;
  std::optional<ludo::server::StaticFiles> files;
  Folder() {
    base = std::filesystem::temp_directory_path() / ("ludo-static-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base / "web" / "sub");
    std::ofstream(base / "web" / "index.html") << "page";
    std::ofstream(base / "web" / "sub" / "a.js") << "script";
    std::ofstream(base / "outside.txt") << "SECRET-OUTSIDE";
    std::string error;
    files = ludo::server::StaticFiles::open(base / "web", error);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static Folder folder;
  ludo::server::HttpRequest request;
  request.method = "GET";
  request.target.assign(reinterpret_cast<const char*>(data), size);
  const auto answer = folder.files->answer(request);
  if (answer.body.find("SECRET-OUTSIDE") != std::string::npos) std::abort();
  return 0;
}
