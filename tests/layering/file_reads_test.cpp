// No file is read past the shipped-file reader: every file the game ships is read through SDL's
// file functions (render::ReadShipped), which on a phone read from the app's package, where
// fopen and the C++ streams find nothing. Only the save folder's code (platform/files and
// platform/store) reads files of its own, in the save folder; the console reads the script a
// developer names. Any other direct read in src/, app/ or content/ fails here with its file and
// line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// `line` without its // comment and with its string and character literals emptied, so that
// neither a comment nor a message that names a call counts.
std::string CodeOf(const std::string& line) {
  std::string code;
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
        code += c;
      }
      continue;
    }
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
    if (c == '"' || c == '\'') quote = c;
    code += c;
  }
  return code;
}

// Why `line` reads a file directly, or nothing.
std::optional<std::string> DirectRead(const std::string& line) {
  static const std::vector<std::pair<std::regex, std::string>> kReads = {
      {std::regex(R"(\b(fopen|freopen|fdopen|fopen64)\s*\()"), "a C stream"},
      {std::regex(R"(\b(i|w?i)?fstream\b|\bbasic_i?fstream\b)"), "a C++ file stream"},
      {std::regex(R"(\bReadAll\s*\()"), "the save folder's reader"},
      {std::regex(R"((^|[^\w.>])(::)?open(at)?\s*\()"), "a file opened by the system"},
  };
  const std::string code = CodeOf(line);
  // A header named is no read (a stream may be included to write a file).
  if (code.find_first_not_of(" \t") != std::string::npos && code[code.find_first_not_of(" \t")] == '#')
    return std::nullopt;
  for (const auto& [pattern, what] : kReads) {
    if (!std::regex_search(code, pattern)) continue;
    // A file opened only to be written (a screenshot) reads nothing.
    if (what == "a file opened by the system" && code.find("O_WRONLY") != std::string::npos)
      continue;
    return what;
  }
  return std::nullopt;
}

TEST(FileReads, TheCheckFindsEveryKindOfDirectRead) {
  struct Case {
    const char* line;
    bool read;
  } cases[] = {
      {"  FILE* f = fopen(name, \"rb\");", true},
      {"  std::ifstream in(file);", true},
      {"  std::fstream both(file);", true},
      {"  if (!files::ReadAll(file, text, why, limit)) return;", true},
      {"  const int fd = ::open(path.c_str(), O_RDONLY);", true},
      {"  int fd = open(path, O_RDWR);", true},
      {"  std::ofstream out(file);", false},  // a write
      {"  fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT, 0644);", false},
      {"  // fopen would block on a FIFO", false},
      {"  error = \"cannot fopen(it)\";", false},
      {"  ReadShipped(file, bytes, why, limit);", false},
      {"  window.open(x);", false},
      {"#include <fstream>", false},
      {"  SDL_RWops* rw = SDL_RWFromFile(name, \"rb\");", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DirectRead(c.line).has_value(), c.read) << c.line;
}

TEST(FileReads, OnlyTheSaveFolderReadsFilesDirectly) {
  const fs::path root(SCOPELINE_SOURCE_DIR);
  // The save folder's code: the files the game keeps, not the ones it ships.
  const std::vector<fs::path> saveFolder = {root / "src/platform/files", root / "src/platform/store"};
  // Files of the save folder's kind elsewhere: the console's script, which the developer names
  // on the command line (never shipped), and the push stand-in's kept token file in the save
  // folder, opened only to narrow its mode.
  const std::set<fs::path> scripts = {root / "app/sim_console.cpp",
                                      root / "src/platform/push/sandbox_push_messaging.cpp"};
  std::vector<std::string> found;
  size_t scanned = 0;
  for (const char* top : {"src", "app", "content"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const fs::path& file = entry.path();
      if (!entry.is_regular_file() || (file.extension() != ".cpp" && file.extension() != ".h"))
        continue;
      bool allowed = scripts.count(file) != 0;
      for (const fs::path& folder : saveFolder)
        allowed = allowed || file.string().rfind(folder.string() + "/", 0) == 0;
      if (allowed) continue;
      ++scanned;
      std::ifstream in(file);
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        if (const auto what = DirectRead(line))
          found.push_back(fs::relative(file, root).string() + ":" + std::to_string(number) +
                          ": " + *what + ": " + line);
      }
    }
  }
  EXPECT_GT(scanned, 100u) << "the sources were not found under " << root;
  std::ostringstream all;
  for (const std::string& f : found) all << "\n  " << f;
  EXPECT_TRUE(found.empty()) << "files read directly; read shipped files with render::ReadShipped:"
                             << all.str();
}

}  // namespace
