// Checks that the game's folders include only what src/CMakeLists.txt lets them.
//
//   include_check SRC_DIR TABLE
//
// TABLE holds one line per game folder, "folder: used used ...", as src/CMakeLists.txt writes
// it. A file of a game folder may include its own folder's headers, the platform's and those of
// the folders it uses; src/platform never includes a game folder; content/ and app/ sit above
// everything in src/. Every other include of a folder under SRC_DIR is reported with its file
// and line, as is a folder of SRC_DIR missing from the table and a cycle in the table.
// Exit status: 0 when all holds, 1 with the findings on stderr, 2 on bad arguments.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Table = std::map<std::string, std::set<std::string>>;

constexpr const char* kPlatform = "platform";
// Folders of the project that no file under src/ may include.
const std::set<std::string> kAboveSource = {"content", "app"};

std::optional<Table> ReadTable(const fs::path& file, std::vector<std::string>& findings) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  Table table;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      findings.push_back(file.string() + ":" + std::to_string(number) + ": no 'folder:' here");
      continue;
    }
    std::istringstream uses(line.substr(colon + 1));
    auto& set = table[line.substr(0, colon)];
    for (std::string used; uses >> used;)
      set.insert(used);
  }
  return table;
}

// The folder an include names ("mission" for "mission/game_manager.h"), if it names one.
std::optional<std::string> IncludedFolder(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return std::nullopt;
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return std::nullopt;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"') return std::nullopt;
  const size_t end = line.find('"', at + 1);
  const size_t slash = line.find('/', at + 1);
  if (end == std::string::npos || slash == std::string::npos || slash > end) return std::nullopt;
  return line.substr(at + 1, slash - at - 1);
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

std::vector<fs::path> SourcesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // the same report on every machine
  return files;
}

// Calls `visit(line number, included folder)` for every include of a folder in `file`.
void ForEachInclude(const fs::path& file,
                    const std::function<void(int, const std::string&)>& visit) {
  std::ifstream in(file);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (auto folder = IncludedFolder(line)) visit(number, *folder);
  }
}

void CheckTable(const Table& table, std::vector<std::string>& findings) {
  for (const auto& [folder, uses] : table) {
    for (const std::string& used : uses) {
      if (!table.contains(used))
        findings.push_back("the table: " + folder + " uses " + used + ", which is no game folder");
    }
  }
  // A cycle would let two folders lean on each other again.
  std::map<std::string, int> state;  // 1 on the path being walked, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> walk = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    if (auto it = table.find(folder); it != table.end()) {
      for (const std::string& used : it->second) {
        if (state[used] == 1) {
          std::string cycle;
          for (auto p = std::find(path.begin(), path.end(), used); p != path.end(); ++p)
            cycle += *p + " -> ";
          findings.push_back("the table has a cycle: " + cycle + used);
        } else if (state[used] == 0) {
          walk(used);
        }
      }
    }
    path.pop_back();
    state[folder] = 2;
  };
  for (const auto& entry : table) {
    if (state[entry.first] == 0) walk(entry.first);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: include_check SRC_DIR TABLE\n";
    return 2;
  }
  const fs::path src = argv[1];
  std::vector<std::string> findings;
  const std::optional<Table> read = ReadTable(argv[2], findings);
  if (!read || !fs::is_directory(src)) {
    std::cerr << "include_check: cannot read " << (read ? src.string() : std::string(argv[2]))
              << "\n";
    return 2;
  }
  const Table& table = *read;
  CheckTable(table, findings);
  // Paths as a reader of the tree knows them: "src/menus/main_menu_ui.cpp".
  auto shown = [&](const fs::path& file) {
    return (src.filename() / fs::relative(file, src)).generic_string();
  };

  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(src)) {
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  std::sort(folders.begin(), folders.end());
  for (const fs::path& dir : folders) {
    const std::string folder = dir.filename().string();
    if (folder == kPlatform) {
      for (const fs::path& file : SourcesUnder(dir)) {
        ForEachInclude(file, [&](int line, const std::string& included) {
          if (table.contains(included) || kAboveSource.contains(included)) {
            findings.push_back(shown(file) + ":" + std::to_string(line) + ": includes " + included +
                               "/, but the platform never includes the game");
          }
        });
      }
      continue;
    }
    auto declared = table.find(folder);
    if (declared == table.end()) {
      findings.push_back(shown(dir) + " is a game folder missing from the table");
      continue;
    }
    for (const fs::path& file : SourcesUnder(dir)) {
      ForEachInclude(file, [&](int line, const std::string& included) {
        const bool above = kAboveSource.contains(included);
        if (above || (table.contains(included) && included != folder &&
                      !declared->second.contains(included))) {
          findings.push_back(shown(file) + ":" + std::to_string(line) + ": includes " + included +
                             "/, which " + folder + " does not declare as a dependency" +
                             (above ? " (it sits above the game)" : ""));
        }
      });
    }
  }

  for (const std::string& f : findings)
    std::cerr << f << "\n";
  if (!findings.empty()) {
    std::cerr << findings.size() << " finding(s): declare what a game folder includes with its "
              << "USES in src/CMakeLists.txt, and never a cycle\n";
    return 1;
  }
  std::cout << "every include of " << table.size() << " game folders is declared\n";
  return 0;
}
