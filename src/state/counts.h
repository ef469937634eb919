#pragma once
// The one way a stored count grows: coins, kills, points and goods all stop at the top of the
// int range instead of wrapping round to a debt that the shop would then set to nothing.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace scopeline {

// `count + add`, held to the int range.
inline int32_t AddToCount(int32_t count, int32_t add) {
  const int64_t sum = int64_t{count} + add;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace scopeline
