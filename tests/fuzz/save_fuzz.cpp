// A bounded, seeded fuzz run of the console in this process: the golden scripts with random
// mutations (lines dropped, doubled, swapped, cut; words replaced by numbers at the ends of
// their ranges, garbage or very long text; stray bytes), saves whose kept files are damaged
// in random ways (truncated, bytes flipped, garbage, nested too deep, too long, larger than
// any kept file, NULs after the value, not a regular file) or whose lock file is not a file,
// and picture atlases whose index or pages are damaged, not files, or claim pages larger than
// any device takes. Meant for the sanitizer build, where a memory error or undefined behaviour
// aborts it.
//
// usage: save_fuzz SCENARIO_DIR [--seed N] [--cases N] [--seconds S]
//
// Every case must end with a status the console documents (0 to 3) and no log line may be
// longer than a log line should be; a damaged save must still start (status 0), and a damaged
// file must never be lost: its bytes stay in the folder, as the file or as a kept copy. The run
// stops early, passing, once its time is up; it prints how many cases it ran and the seed.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/atlas.h"
#include "sim_console.h"
#if SCOPELINE_FUZZ_RENDER
#include "platform/render/renderer.h"
#endif

namespace fs = std::filesystem;

namespace {

constexpr size_t kLongestLogLine = 4096;

struct Script {
  std::string name;
  std::vector<std::string> args;  // with @SAVE@ still in them
  std::vector<std::string> lines;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

std::vector<Script> LoadScripts(const fs::path& dir) {
  std::vector<Script> scripts;
  std::set<fs::path> sorted;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".sim") sorted.insert(entry.path());
  }
  for (const fs::path& path : sorted) {
    Script s;
    s.name = path.filename().string();
    std::istringstream in(ReadText(path));
    std::string line;
    while (std::getline(in, line)) {
      if (line.starts_with("# args: ")) {
        std::istringstream words(line.substr(8));
        for (std::string w; words >> w;)
          s.args.push_back(w);
      }
      s.lines.push_back(line);
    }
    scripts.push_back(std::move(s));
  }
  return scripts;
}

// Where the cases' save folders go: memory when the system has a memory file system, as every
// case syncs its files several times.
fs::path ScratchRoot() {
  if (const char* chosen = std::getenv("SCOPELINE_FUZZ_TMP"); chosen && *chosen) return chosen;
  if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (ScratchRoot() / "scopeline-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome RunConsole(std::vector<std::string> args, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  const int status = scopeline::sim::Main(args, in, out, err);
  return {status, out.str(), err.str()};
}

class Fuzzer {
 public:
  Fuzzer(uint32_t seed, std::vector<Script> scripts)
      : random_(seed), scripts_(std::move(scripts)) {}

  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }

  std::string Word() {
    static const char* const kExtremes[] = {"0",
                                            "-1",
                                            "1",
                                            "2147483647",
                                            "-2147483648",
                                            "2147483648",
                                            "4294967295",
                                            "4294967296",
                                            "9223372036854775807",
                                            "-9223372036854775808",
                                            "18446744073709551616",
                                            "1e15",
                                            "+1e15",
                                            "-1e15",
                                            "3e38",
                                            "-3e38",
                                            "2e38",
                                            "-2e38",
                                            "3.4e38",
                                            "-3.4e38",
                                            "1e-45",
                                            "nan",
                                            "inf",
                                            "-inf",
                                            "+",
                                            "-",
                                            "+900000000000",
                                            "-900000000000",
                                            "\"\"",
                                            "\"",
                                            "\\",
                                            "''",
                                            "/",
                                            "..",
                                            "a/b/c",
                                            "9999-12-31T23:59:59",
                                            "0001-01-01T00:00:00"};
    switch (Pick(4)) {
      case 0:
        return kExtremes[Pick(std::size(kExtremes))];
      case 1: {
        std::string garbage(1 + Pick(12), ' ');
        for (char& c : garbage)
          c = static_cast<char>(32 + Pick(95));
        return garbage;
      }
      case 2:
        return std::string(1 + Pick(20000), static_cast<char>('a' + Pick(26)));
      default: {
        // A word of another line of some script: a real name in the wrong place.
        const Script& other = scripts_[Pick(scripts_.size())];
        if (other.lines.empty()) return "x";
        std::istringstream words(other.lines[Pick(other.lines.size())]);
        std::vector<std::string> all;
        for (std::string w; words >> w;)
          all.push_back(w);
        return all.empty() ? "x" : all[Pick(all.size())];
      }
    }
  }

  void MutateLine(std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
      words.push_back(w);
    switch (Pick(5)) {
      case 0:
        if (!words.empty()) words[Pick(words.size())] = Word();
        break;
      case 1:
        words.push_back(Word());
        break;
      case 2:
        if (!words.empty()) words.erase(words.begin() + static_cast<long>(Pick(words.size())));
        break;
      case 3: {
        const std::string stray = std::string(1, "\"\\\r\t #\x01\x7f\xff"[Pick(10)]);
        line.insert(Pick(line.size() + 1), stray);
        return;
      }
      default:
        if (words.size() > 1) words[words.size() - 1] = Word();
        break;
    }
    line.clear();
    for (const std::string& w : words)
      line += (line.empty() ? "" : " ") + w;
  }

  // Keeps a case short: long waits become short ones (a refused value stays as it is).
  static void Bound(std::string& line) {
    for (const char* command : {"run ", "step "}) {
      if (!line.starts_with(command)) continue;
      const std::string arg = line.substr(std::string(command).size());
      char* end = nullptr;
      const double value = std::strtod(arg.c_str(), &end);
      const bool refused = value < 0 || value > 1e12 || value != value;
      if (!refused && value > (command[0] == 'r' ? 0.5 : 20)) line = std::string(command) + "1";
    }
  }

  std::string MutatedScript(const Script& s) {
    std::vector<std::string> lines = s.lines;
    const size_t mutations = 1 + Pick(4);
    for (size_t m = 0; m < mutations && !lines.empty(); ++m) {
      const size_t at = Pick(lines.size());
      switch (Pick(6)) {
        case 0:
          lines.erase(lines.begin() + static_cast<long>(at));
          break;
        case 1:
          lines.insert(lines.begin() + static_cast<long>(at), lines[at]);
          break;
        case 2:
          std::swap(lines[at], lines[Pick(lines.size())]);
          break;
        case 3:
          lines.resize(at + 1);
          break;
        default:
          MutateLine(lines[at]);
          break;
      }
    }
    std::string text;
    for (std::string& line : lines) {
      Bound(line);
      text += line + "\n";
    }
    return text;
  }

  std::mt19937& random() { return random_; }
  const std::vector<Script>& scripts() const { return scripts_; }

 private:
  std::mt19937 random_;
  std::vector<Script> scripts_;
};

bool Fail(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "save_fuzz: %s\n%s\n", what.c_str(), detail.c_str());
  return false;
}

bool CheckOutcome(const Outcome& o, const std::string& what) {
  if (o.status < 0 || o.status > 3) {
    return Fail(what + ": exit status " + std::to_string(o.status), o.err);
  }
  std::istringstream lines(o.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("log ") && line.size() > kLongestLogLine) {
      return Fail(what + ": a log line of " + std::to_string(line.size()) + " bytes",
                  line.substr(0, 200));
    }
  }
  return true;
}

std::vector<std::string> WithSave(const std::vector<std::string>& args, const fs::path& save) {
  std::vector<std::string> out;
  for (const std::string& a : args)
    out.push_back(a == "@SAVE@" ? save.string() : a);
  return out;
}

// Now and then a script runs at a frame rate so low that one frame's step is longer than the
// kit's physics takes in one go (1 to 4 frames a second), where the player once fell through
// the ground.
std::vector<std::string> WithLongFrames(Fuzzer& f, std::vector<std::string> args) {
  if (!f.Chance(25)) return args;
  const std::string fps = std::to_string(1 + f.Pick(4));
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--fps") {
      args[i + 1] = fps;
      return args;
    }
  }
  args.insert(args.begin(), {"--fps", fps});
  return args;
}

void Damage(Fuzzer& f, const fs::path& file) {
  std::string bytes = ReadText(file);
  std::error_code ec;
  switch (f.Pick(12)) {
    case 0:
      bytes.resize(f.Pick(bytes.size() + 1));
      break;
    case 1:
      for (size_t i = 0, n = 1 + f.Pick(8); i < n && !bytes.empty(); ++i)
        bytes[f.Pick(bytes.size())] ^= static_cast<char>(1 + f.Pick(255));
      break;
    case 2:
      for (char& c : bytes)
        c = static_cast<char>(f.Pick(256));
      break;
    case 3:
      bytes = R"({"version":1,"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
      break;
    case 4:
      bytes = R"({"version":1,"achievements":{"a":")" + std::string(1 << 20, 'x') + "\"}}";
      break;
    case 5:
      fs::remove(file, ec);
      mkfifo(file.c_str(), 0600);
      return;
    case 6:
      fs::remove(file, ec);
      fs::create_directory(file, ec);
      return;
    case 7:
      fs::remove(file, ec);
      fs::create_symlink(f.Chance(50) ? fs::path("/dev/zero") : file, file, ec);
      return;
    case 8:
      bytes.append(1 + f.Pick(4096), '\0');  // a write cut short by a crash leaves NULs
      break;
    case 9:
      bytes.push_back('\0');
      bytes += bytes.substr(0, bytes.size() - 1);
      break;
    case 10:
      // Larger than any file of its kind; sparse, so it takes no memory of the machine's.
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
      if (truncate(file.c_str(), off_t{64} << 20) != 0) bytes.clear();
      return;
    default:
      bytes.clear();
      break;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Puts something that is not a lock file in the place of `<save>/.lock`.
void DamageLock(Fuzzer& f, const fs::path& lock) {
  std::error_code ec;
  fs::remove(lock, ec);
  switch (f.Pick(4)) {
    case 0:
      mkfifo(lock.c_str(), 0600);
      break;
    case 1:
      fs::create_directory(lock, ec);
      std::ofstream(lock / "inside") << "kept";
      break;
    case 2:
      fs::create_symlink("nowhere", lock, ec);
      break;
    default:
      fs::create_symlink("/dev/zero", lock, ec);
      break;
  }
}

// Sets the PNG header's width or height (or both) of `bytes` to `side`.
void ClaimPngSide(std::string& bytes, uint32_t side, int which) {
  if (bytes.size() < 24) return;
  for (size_t at : {size_t{16}, size_t{20}}) {
    if ((at == 16 && which == 1) || (at == 20 && which == 0)) continue;
    for (size_t k = 0; k < 4; ++k)
      bytes[at + k] = static_cast<char>((side >> (24 - 8 * k)) & 0xff);
  }
}

// One damaged copy of the atlas in `atlas`, read as the window reads it: it must either load
// with pages no larger than a device takes, each of the size its index gives, or be refused.
bool AtlasCase(Fuzzer& f, const fs::path& atlas, const fs::path& work, std::string& what) {
  const fs::path copy = work / "atlas";
  fs::copy(atlas, copy, fs::copy_options::recursive);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(copy))
    files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  const fs::path victim = f.Chance(40) ? copy / "ui.json" : files[f.Pick(files.size())];
  what = "atlas, damaged " + victim.filename().string();
  std::string bytes = ReadText(victim);
  const uint32_t sides[] = {2049, 4096, 30000, 65535, 1u << 20, 0x7fffffffu, 0xffffffffu};
  const uint32_t side = sides[f.Pick(std::size(sides))];
  if (victim.filename() == "ui.json" && f.Chance(50)) {
    // A page declared larger than any device takes.
    size_t at = bytes.find(f.Chance(50) ? "\"width\"" : "\"height\"");
    at = at == std::string::npos ? at : bytes.find_first_of("0123456789", at);
    if (at != std::string::npos) {
      bytes.replace(at, bytes.find_first_not_of("0123456789", at) - at, std::to_string(side));
    }
    std::ofstream(victim, std::ios::binary | std::ios::trunc) << bytes;
    what += " with a page of side " + std::to_string(side);
  } else if (victim.extension() == ".png" && f.Chance(50)) {
    ClaimPngSide(bytes, side, static_cast<int>(f.Pick(3)));
    std::ofstream(victim, std::ios::binary | std::ios::trunc) << bytes;
    what += " claiming a side of " + std::to_string(side);
  } else {
    Damage(f, victim);
  }
#if SCOPELINE_FUZZ_RENDER
  std::string error;
  const auto loaded = scopeline::render::PictureAtlas::Load(copy, error);
  if (!loaded) return error.starts_with("pictures: ") || Fail(what + ": no clear line", error);
  for (size_t page = 0; page < loaded->index.pages.size(); ++page) {
    const auto& size = loaded->index.pages[page];
    if (size.width > scopeline::kAtlasPageSide || size.height > scopeline::kAtlasPageSide)
      return Fail(what + ": a page larger than a device takes was loaded", "");
    // Pages are decoded when first drawn: a damaged one then gives a clear line, or pixels of
    // the size its index gives.
    std::string why;
    const auto pixels = loaded->Decode(page, why);
    if (!pixels && !why.starts_with("pictures: ")) return Fail(what + ": no clear line", why);
    if (pixels && pixels->size() != static_cast<size_t>(size.width) * size.height * 4)
      return Fail(what + ": a page not of its index's size was decoded", "");
  }
#else
  std::string error;
  std::string text;
  if (fs::is_regular_file(copy / "ui.json")) text = ReadText(copy / "ui.json");
  if (const auto index = scopeline::AtlasIndex::Parse(text, error)) {
    for (const auto& size : index->pages) {
      if (size.width > scopeline::kAtlasPageSide || size.height > scopeline::kAtlasPageSide)
        return Fail(what + ": the index took a page larger than a device takes", "");
    }
  }
#endif
  return true;
}

bool files_exist(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Every file in `folder` and its bytes (folders and other kinds by their kind).
std::multiset<std::string> Contents(const fs::path& folder) {
  std::multiset<std::string> contents;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const auto status = fs::symlink_status(entry.path(), ec);
    contents.insert(fs::is_regular_file(status) ? ReadText(entry.path()) : "<other>");
  }
  return contents;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: save_fuzz SCENARIO_DIR [--seed N] [--cases N] [--seconds S]\n");
    return 2;
  }
  uint32_t seed = 20261224;
  int cases = 3000;
  double seconds = 150;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--seed") seed = static_cast<uint32_t>(std::stoul(argv[i + 1]));
    if (option == "--cases") cases = std::stoi(argv[i + 1]);
    if (option == "--seconds") seconds = std::stod(argv[i + 1]);
  }
  Fuzzer f(seed, LoadScripts(argv[1]));
  if (f.scripts().empty()) return Fail("no scripts in " + std::string(argv[1]), ""), 2;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(seconds * 1000));

  // One save as a player leaves it, holding every kept file, to damage over and over.
  TempDir base;
  const fs::path good = base.path() / "good";
  const Outcome made = RunConsole(
      {"--save", good.string(), "--clock", "2026-12-23T09:00:00"},
      "boot\nrun 4\nload MainMenu\ncall DeductionMoney.GiveCoin 2500\nstep 2\nload MainMenu\n"
      "step 2\n");
  if (made.status != 0) return Fail("the base save did not run", made.err), 1;
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(good)) {
    if (entry.path().filename() != ".lock") kept.push_back(entry.path().filename());
  }
  std::sort(kept.begin(), kept.end());

  // The atlas the build made, when there is one to damage.
  const char* atlasDir = std::getenv("SCOPELINE_FUZZ_ATLAS");
  const fs::path atlas = atlasDir && *atlasDir ? fs::path(atlasDir) : fs::path(SCOPELINE_FUZZ_ATLAS);
  const bool haveAtlas = fs::exists(atlas / "ui.json");

  int ran = 0;
  bool ok = true;
  double slowest = 0;
  std::string slowestCase;
  auto caseStart = std::chrono::steady_clock::now();
  std::string lastCase;
  for (; ran < cases && ok && std::chrono::steady_clock::now() < deadline; ++ran) {
    const auto now = std::chrono::steady_clock::now();
    const double took = std::chrono::duration<double>(now - caseStart).count();
    if (ran > 0 && took > slowest) {
      slowest = took;
      slowestCase = lastCase;
    }
    caseStart = now;
    TempDir work;
    const fs::path save = work.path() / "save";
    if (ran % 6 == 4 && haveAtlas) {
      ok = AtlasCase(f, atlas, work.path(), lastCase);
      continue;
    }
    if (ran % 3 != 2) {
      const Script& s = f.scripts()[f.Pick(f.scripts().size())];
      const std::string script = f.MutatedScript(s);
      const std::vector<std::string> args = WithLongFrames(f, s.args);
      std::string options;
      for (const std::string& a : args)
        options += " " + a;
      lastCase = s.name + " mutated, with" + options + ":\n" + script;
      const Outcome o = RunConsole(WithSave(args, save), script);
      ok = CheckOutcome(o, "case " + std::to_string(ran) + ", " + lastCase);
      continue;
    }
    fs::copy(good, save, fs::copy_options::recursive);
    const fs::path victim = save / kept[f.Pick(kept.size())];
    Damage(f, victim);
    lastCase = "damaged " + victim.filename().string();
    // Now and then the lock file is not one either: the game takes the folder another way.
    const bool lockDamaged = f.Chance(25);
    if (lockDamaged) {
      DamageLock(f, save / ".lock");
      lastCase += " and its lock";
    }
    const bool regular = fs::is_regular_file(fs::symlink_status(victim));
    const std::string damaged = regular ? ReadText(victim) : std::string();
    const Outcome o = RunConsole({"--save", save.string(), "--clock", "2026-12-24T09:00:00"},
                                 "boot\nrun 4\nload MainMenu\nstep 3\nprint store\n");
    const std::string name = victim.filename().string();
    const std::string what = "case " + std::to_string(ran) + ", damaged " + name;
    ok = CheckOutcome(o, what);
    if (ok && o.status != 0) ok = Fail(what + ": the game did not start", o.err);
    // A file the game refused is never lost: its bytes are still in the folder, as the file or
    // as a kept copy. (One it accepted may be rewritten as the game plays.)
    const bool refused = o.out.find(name + " is damaged") != std::string::npos ||
                         o.out.find(name + " could not be read") != std::string::npos;
    if (ok && refused && regular && !Contents(save).contains(damaged)) {
      ok = Fail(what + ": the refused file's bytes are gone", o.out);
    }
    // Something that is not a regular file is set aside, never left in the way.
    const auto left = fs::symlink_status(victim);
    if (ok && fs::exists(left) && !fs::is_regular_file(left)) {
      ok = Fail(what + ": what was in the file's place is still there", o.out);
    }
    // A lock file that is not one is kept aside and a new one made, never run without.
    if (ok && lockDamaged &&
        (!fs::is_regular_file(fs::symlink_status(save / ".lock")) ||
         !files_exist(save / ".lock.unusable-1"))) {
      ok = Fail(what + ": the unusable lock file was not replaced", o.out);
    }
  }
  std::printf("save_fuzz: the slowest case took %.2f s: %s\n", slowest,
              slowestCase.substr(0, 300).c_str());
  std::printf("save_fuzz: %d cases, seed %u: %s\n", ran, seed, ok ? "nothing found" : "FAILED");
  return ok ? 0 : 1;
}
