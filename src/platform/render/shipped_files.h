#pragma once
// The one reader of the files the game ships (the picture atlas, the fonts): through SDL's
// file functions, which on Android read from the app's package, where no file system path
// reaches, and elsewhere from the file system. The save folder's files are not shipped and are
// read by platform/files; nothing else in the game opens a file to read it.

#include <cstddef>
#include <filesystem>
#include <string>

namespace scopeline::render {

// The folder the shipped files lie in, as SDL's file functions take it: `content` beside the
// folder the program lies in (the build tree's layout, and an installed game's). Where SDL
// knows no such folder (Android), the relative `content`, which SDL reads from the package.
std::filesystem::path ShippedFolder();

enum class Shipped {
  kRead,
  kMissing,   // nothing there
  kUnusable,  // there, but not a file the game can take (see `why`)
};

// Reads the shipped file `file` whole. A folder, a FIFO or a device in its place, or a file of
// more than `limit` bytes, is kUnusable with `why` a short phrase ("it is a FIFO", "it holds
// 3 GB, more than such a file ever does (64 MB)"), as a file that cannot be read is.
Shipped ReadShipped(const std::filesystem::path& file, std::string& bytes, std::string& why,
                    size_t limit);

}  // namespace scopeline::render
