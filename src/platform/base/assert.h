#pragma once
// SCOPELINE_ASSERT(condition, why): a precondition a header states, checked where the build
// checks them (Debug, the sanitiser and the libc++ builds: SCOPELINE_ASSERTS, set by the
// build for every file alike). A broken one is a fault of the caller: it prints where and why to
// stderr and aborts, so the fault shows at its cause and not as a crash further on. Elsewhere the
// condition is not evaluated at all, so it must have no effect the program needs.

#if defined(SCOPELINE_ASSERTS)

namespace scopeline::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* why, const char* file, int line);
}  // namespace scopeline::detail

#define SCOPELINE_ASSERT(condition, why) \
  ((condition) ? static_cast<void>(0)    \
               : ::scopeline::detail::AssertFailed(#condition, why, __FILE__, __LINE__))

#else

// Not evaluated, yet still compiled, so an assert's names stay checked in every build.
#define SCOPELINE_ASSERT(condition, why) static_cast<void>(sizeof(!(condition)))

#endif

namespace scopeline {
// Whether this build checks SCOPELINE_ASSERT (tests of an assert skip themselves when not).
inline constexpr bool kAssertsChecked =
#if defined(SCOPELINE_ASSERTS)
    true;
#else
    false;
#endif
}  // namespace scopeline
