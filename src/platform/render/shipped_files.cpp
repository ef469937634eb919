#include "platform/render/shipped_files.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/files/kept_files.h"

namespace scopeline::render {
namespace {

std::string SizeText(uint64_t bytes) {
  if (bytes >= (uint64_t{1} << 30)) return std::to_string(bytes >> 30) + " GB";
  if (bytes >= (uint64_t{1} << 20)) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::filesystem::path ShippedFolder() {
  std::filesystem::path base;
  if (char* path = SDL_GetBasePath()) {
    base = path;
    SDL_free(path);
  }
  if (base.empty()) return "content";
  return base.parent_path().parent_path() / "content";
}

Shipped ReadShipped(const std::filesystem::path& file, std::string& bytes, std::string& why,
                    size_t limit) {
  bytes.clear();
#ifndef __ANDROID__
  // On a file system SDL opens with the C library, which waits forever for a writer on a FIFO:
  // what is in the file's place is judged before it is opened, and again once it is open.
  if (!files::Exists(file)) {
    why = "it is not there";
    return Shipped::kMissing;
  }
  if (const auto kind = files::NotARegularFile(file)) {
    why = *kind;
    return Shipped::kUnusable;
  }
#endif
  errno = 0;
  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) {
    why = errno == ENOENT ? "it is not there" : std::string("it cannot be opened: ") + SDL_GetError();
    return errno == ENOENT ? Shipped::kMissing : Shipped::kUnusable;
  }
#ifndef __ANDROID__
  if (rw->type == SDL_RWOPS_STDFILE) {
    struct stat st {};
    if (::fstat(fileno(rw->hidden.stdio.fp), &st) != 0 || !S_ISREG(st.st_mode)) {
      why = "it is not a regular file";
      SDL_RWclose(rw);
      return Shipped::kUnusable;
    }
  }
#endif
  const Sint64 size = SDL_RWsize(rw);
  if (size > 0 && static_cast<uint64_t>(size) > limit) {
    why = "it holds " + SizeText(static_cast<uint64_t>(size)) +
          ", more than such a file ever does (" + SizeText(limit) + ")";
    SDL_RWclose(rw);
    return Shipped::kUnusable;
  }
  if (size > 0) bytes.reserve(static_cast<size_t>(size));
  char buffer[65536];
  while (true) {
    const size_t n = SDL_RWread(rw, buffer, 1, sizeof buffer);
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() + n > limit) {
      why = "it grew past " + SizeText(limit) + " while it was read";
      SDL_RWclose(rw);
      bytes.clear();
      return Shipped::kUnusable;
    }
    bytes.append(buffer, n);
  }
  SDL_RWclose(rw);
  if (size > 0 && bytes.size() < static_cast<size_t>(size)) {
    why = std::string("reading it failed (") + SDL_GetError() + ")";
    bytes.clear();
    return Shipped::kUnusable;
  }
  return Shipped::kRead;
}

}  // namespace scopeline::render
