// Fails on any loop in the project's two dependency graphs and names each one:
//
//   cycle_check --links FILE   the libraries: FILE holds one "a -> b" line per
//                              link, as CMake wrote it (ludo_write_link_graph)
//   cycle_check --folders ROOT the folders: the #include lines of every source
//                              under ROOT outside tests/, bench/, fuzz/ and the
//                              build folders, between top-level folders and
//                              between the server's areas (server/rooms/ ...)
//
// Each strongly connected group of two or more nodes is one loop; the report
// lists its members and every arrow inside it (for folders, with one include
// that makes the arrow). Exit status 1 when there is a loop.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// node -> (node it depends on -> one example of why)
using Graph = std::map<std::string, std::map<std::string, std::string>>;

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

Graph readLinks(const fs::path& file) {
  Graph graph;
  std::ifstream in(file);
  static const std::regex arrow(R"(^\s*(\S+)\s*->\s*(\S+)\s*$)");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch match;
    if (!std::regex_match(line, match, arrow)) continue;
    graph[match[1].str()][match[2].str()] = "";
    graph[match[2].str()];
  }
  return graph;
}

// The folder a root-relative path belongs to: its top-level folder, or for the
// server its area ("server/rooms").
std::string folderOf(const std::string& path) {
  const auto first = path.find('/');
  if (first == std::string::npos) return "";
  const std::string top = path.substr(0, first);
  if (top != "server") return top;
  const auto second = path.find('/', first + 1);
  return second == std::string::npos ? top : path.substr(0, second);
}

Graph readFolders(const fs::path& root) {
  static const std::set<std::string> skipped = {"tests", "bench", "fuzz"};
  static const std::set<std::string> extensions = {".h", ".hpp", ".cpp", ".cc", ".ipp"};
  static const std::regex directive(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::set<std::string> topFolders;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.is_directory()) topFolders.insert(entry.path().filename().string());

  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = fs::relative(it->path(), root).generic_string();
    const std::string name = it->path().filename().string();
    const bool topLevel = relative.find('/') == std::string::npos;
    if (it->is_directory() &&
        (name.front() == '.' || (topLevel && (startsWith(name, "build") || skipped.count(name) != 0)))) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && extensions.count(it->path().extension().string()) != 0) files.push_back(relative);
  }
  std::sort(files.begin(), files.end());

  Graph graph;
  for (const auto& file : files) {
    const std::string from = folderOf(file);
    if (from.empty()) continue;
    graph[from];
    std::ifstream in(root / file);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
      std::smatch match;
      if (!std::regex_search(text, match, directive)) continue;
      std::string target = match[1].str();
      const auto slash = target.find('/');
      if (slash == std::string::npos || topFolders.count(target.substr(0, slash)) == 0) {
        const fs::path beside = fs::path(file).parent_path() / target;
        if (!fs::exists(root / beside)) continue;
        target = beside.lexically_normal().generic_string();
      }
      const std::string to = folderOf(target);
      if (to.empty() || to == from) continue;
      auto& why = graph[from][to];
      if (why.empty()) why = file + ":" + std::to_string(number) + " includes " + match[1].str();
      graph[to];
    }
  }
  return graph;
}

// Tarjan's strongly connected components, each sorted, in the order of their first node.
std::vector<std::vector<std::string>> loops(const Graph& graph) {
  std::map<std::string, int> index, low;
  std::set<std::string> onStack;
  std::vector<std::string> stack;
  std::vector<std::vector<std::string>> found;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& node) {
    index[node] = low[node] = next++;
    stack.push_back(node);
    onStack.insert(node);
    for (const auto& [to, why] : graph.at(node)) {
      if (!index.count(to)) {
        visit(to);
        low[node] = std::min(low[node], low[to]);
      } else if (onStack.count(to)) {
        low[node] = std::min(low[node], index[to]);
      }
    }
    if (low[node] != index[node]) return;
    std::vector<std::string> group;
    std::string member;
    do {
      member = stack.back();
      stack.pop_back();
      onStack.erase(member);
      group.push_back(member);
    } while (member != node);
    if (group.size() > 1) {
      std::sort(group.begin(), group.end());
      found.push_back(group);
    }
  };
  for (const auto& [node, edges] : graph)
    if (!index.count(node)) visit(node);
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "--links" && mode != "--folders") {
    std::cerr << "usage: cycle_check --links FILE | --folders SOURCE_ROOT\n";
    return 2;
  }
  const Graph graph = mode == "--links" ? readLinks(argv[2]) : readFolders(argv[2]);
  const std::string kind = mode == "--links" ? "libraries" : "folders";
  if (graph.empty()) {
    std::cout << "cycles: no " << kind << " found in " << argv[2] << "\n";
    return 2;
  }
  const auto found = loops(graph);
  for (const auto& group : found) {
    std::cout << "loop between " << kind << ":";
    for (const auto& member : group) std::cout << " " << member;
    std::cout << "\n";
    const std::set<std::string> members(group.begin(), group.end());
    for (const auto& from : group)
      for (const auto& [to, why] : graph.at(from))
        if (members.count(to))
          std::cout << "  " << from << " -> " << to << (why.empty() ? "" : " (" + why + ")") << "\n";
  }
  if (found.empty()) {
    std::cout << "cycles: " << graph.size() << " " << kind << ", no loop\n";
    return 0;
  }
  std::cout << "cycles: " << found.size() << " loop(s) between " << kind << "\n";
  return 1;
}
