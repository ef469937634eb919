/*
 * Picks the save folder from the environment alone, trying XDG_DATA_HOME before HOME, and neither
 * creates the folder nor checks that it exists.
 */
#include "platform/store/save_folder.h"

#include <cstdlib>

namespace scopeline {

std::filesystem::path DefaultSaveFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data && std::filesystem::path(data).is_absolute()) {
    return std::filesystem::path(data) / "scopeline";
  }
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "scopeline";
  return {};
}

}  // namespace scopeline
