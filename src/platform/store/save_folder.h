#pragma once
// Where the game keeps its save when it runs as itself (the console takes --save instead).

#include <filesystem>

namespace scopeline {

// $XDG_DATA_HOME/scopeline, or ~/.local/share/scopeline when XDG_DATA_HOME is unset, empty or
// not absolute (the desktop's rule for that variable); empty when neither is known.
std::filesystem::path DefaultSaveFolder();

}  // namespace scopeline
