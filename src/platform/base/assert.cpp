/*
 * Reports a broken precondition on stderr and aborts; without SCOPELINE_ASSERTS nothing but the
 * includes is left to compile.
 */
#include "platform/base/assert.h"

#include <cstdio>
#include <cstdlib>

#if defined(SCOPELINE_ASSERTS)
namespace scopeline::detail {

void AssertFailed(const char* condition, const char* why, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: broken precondition (%s): %s\n", file, line, condition, why);
  std::fflush(stderr);
  std::abort();
}

}  // namespace scopeline::detail
#endif
