// Reads the #include lines of every source under the given root, outside
// tests/ and the build folders, and reports each include that crosses a layer
// the wrong way: the file, its line, the include and the rule it breaks.
// Exit status 1 when there is one.
//
// A project include is one whose first path part is a top-level folder of the
// root ("engine/Object.h"); a quoted include that names a file beside the
// includer counts as that file. The rules say which project folders a layer
// may include; the most specific rule governs a file (server/inprocess/ before
// server/). The wire formats' rule also limits their system headers.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rule {
  std::string layer;                    // the folder the rule governs, with a trailing '/'
  std::vector<std::string> mayInclude;  // project folders its files may include
  bool standardAndCodecsOnly = false;   // system headers limited to the standard library and the codecs
  std::string text;                     // the rule as the report states it
};

const std::vector<Rule>& rules() {
  static const std::vector<Rule> table = {
      {"base/", {"base/"}, true, "base/, the contracts below every layer, includes only the standard library"},
      {"engine/", {"engine/"}, false, "the engine includes nothing of the game"},
      {"rules/", {"rules/"}, false, "the rules kernel (rules/) includes neither the engine nor the platform"},
      {"protocol/", {"protocol/"}, true, "protocol/ includes only the standard library and its codecs"},
      {"server/", {"server/", "protocol/"}, false, "the server includes protocol/ and nothing else of the client"},
      {"server/inprocess/",
       {"server/", "protocol/", "engine/", "platform/"},
       false,
       "server/inprocess, the in-process clients over the server's cores, includes the server, protocol/, the "
       "engine and platform/, nothing of the game"},
      {"platform/",
       {"platform/", "engine/", "protocol/"},
       false,
       "platform/ includes nothing of the game and nothing of server/"},
      {"core/",
       {"core/", "engine/", "platform/", "protocol/"},
       false,
       "core/, the session state with the local player's record, includes only the engine, the platform and the "
       "wire formats: every game layer builds on it"},
      {"accounts/",
       {"accounts/", "core/", "engine/", "platform/", "protocol/"},
       false,
       "accounts/ builds on the session state and nothing of the game above it"},
      {"room/",
       {"room/", "engine/", "platform/", "protocol/"},
       false,
       "room/ reaches the device's room client only: never the room managers of online/ nor the session state"},
      {"rest/",
       {"rest/", "core/", "accounts/", "room/", "engine/", "platform/", "protocol/"},
       false,
       "rest/ never includes online/: it switches the online manager through rest/OnlineSwitch.h and reaches "
       "the room through room/"},
      {"online/",
       {"online/", "rest/", "room/", "core/", "accounts/", "rules/", "engine/", "platform/", "protocol/"},
       false,
       "online/ never includes the friends side (social/ registers through online/OnlineFriends.h) nor the "
       "match, the bridge, the menus, rewards or scenes"},
      {"bridge/",
       {"bridge/", "room/", "core/", "engine/", "platform/", "protocol/"},
       false,
       "bridge/ reaches the room through room/, never the online manager"},
      {"match/",
       {"match/", "rules/", "room/", "online/", "rest/", "bridge/", "core/", "accounts/", "engine/", "platform/",
        "protocol/"},
       false,
       "match/ reaches the room through room/ and never includes the friends side, the menus, rewards or scenes"},
      {"social/",
       {"social/", "engine/", "platform/", "protocol/", "core/", "accounts/", "room/", "rules/", "online/", "rest/",
        "match/"},
       false,
       "social/, the friends side, builds on the online layer and the match below it, never on the menus, "
       "rewards, scenes or the server"},
      {"server/net/",
       {"server/net/", "protocol/"},
       false,
       "server/net/ is the bottom of the server: it includes no other server area (the cores' fronts live in "
       "server/rooms/)"},
      {"server/secrets/",
       {"server/secrets/", "protocol/"},
       false,
       "server/secrets/, shared by the account, REST and social services, includes no other server area"},
      {"server/social/",
       {"server/social/", "server/net/", "server/config/", "server/secrets/", "protocol/"},
       false,
       "server/social/ builds on the network layer, the settings and the secrets, never on the account or REST "
       "services"},
      {"server/rest/",
       {"server/rest/", "server/net/", "server/store/", "server/config/", "server/secrets/", "protocol/"},
       false,
       "server/rest/ never includes the account or social services; their assembly is server/backend/'s"},
  };
  return table;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The most specific rule that governs a file, if any.
const Rule* ruleFor(const std::string& file) {
  const Rule* best = nullptr;
  for (const auto& rule : rules())
    if (startsWith(file, rule.layer) && (!best || rule.layer.size() > best->layer.size())) best = &rule;
  return best;
}

bool isSource(const fs::path& path) {
  static const std::set<std::string> extensions = {".h", ".hpp", ".cpp", ".cc", ".ipp"};
  return extensions.count(path.extension().string()) != 0;
}

// <vector>, <cstdint>: no extension, no folder. The codecs: msgpack, JSON and
// libsodium (the realtime tokens' signatures).
bool isStandardOrCodec(const std::string& header) {
  if (header.find_first_of("./") == std::string::npos) return true;
  return startsWith(header, "msgpack") || startsWith(header, "nlohmann/") || startsWith(header, "sodium");
}

struct Include {
  int line = 0;
  std::string spelled;  // as written, with its quotes or brackets
  std::string path;     // root-relative for project includes
  bool system = false;  // <...>
};

std::vector<Include> includesOf(const fs::path& root, const std::string& file) {
  static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> found;
  std::ifstream in(root / file);
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    std::smatch match;
    if (!std::regex_search(text, match, directive)) continue;
    Include include{number, match[0].str().substr(match[0].str().find('#')), match[2].str(), match[1].str() == "<"};
    if (!include.system) {
      const fs::path beside = fs::path(file).parent_path() / include.path;
      if (fs::exists(root / beside) && !fs::exists(root / include.path))
        include.path = beside.lexically_normal().generic_string();
    }
    found.push_back(std::move(include));
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: layering_check SOURCE_ROOT\n";
    return 2;
  }
  const fs::path root = argv[1];
  std::set<std::string> projectFolders;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.is_directory() && entry.path().filename().string().front() != '.')
      projectFolders.insert(entry.path().filename().string() + "/");

  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = fs::relative(it->path(), root).generic_string();
    const std::string name = it->path().filename().string();
    const bool topLevel = relative.find('/') == std::string::npos;
    if (it->is_directory() && (name.front() == '.' || (topLevel && (startsWith(name, "build") || name == "tests")))) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && isSource(it->path())) files.push_back(relative);
  }
  std::sort(files.begin(), files.end());

  int broken = 0;
  for (const auto& file : files) {
    const Rule* rule = ruleFor(file);
    if (!rule) continue;
    for (const auto& include : includesOf(root, file)) {
      const auto folder = std::find_if(projectFolders.begin(), projectFolders.end(),
                                       [&](const std::string& f) { return startsWith(include.path, f); });
      bool allowed = true;
      if (startsWith(include.path, "base/")) {
        // The contracts sit below every layer: anybody may include them.
      } else if (folder != projectFolders.end()) {
        allowed = std::any_of(rule->mayInclude.begin(), rule->mayInclude.end(),
                              [&](const std::string& f) { return startsWith(include.path, f); });
      } else if (rule->standardAndCodecsOnly) {
        allowed = include.system && isStandardOrCodec(include.path);
      }
      if (allowed) continue;
      ++broken;
      std::cout << file << ":" << include.line << ": " << include.spelled << " breaks the layering rule: " << rule->text
                << "\n";
    }
  }
  if (broken == 0) {
    std::cout << "layering: " << files.size() << " sources checked, no forbidden include\n";
    return 0;
  }
  std::cout << "layering: " << broken << " forbidden include(s)\n";
  return 1;
}
