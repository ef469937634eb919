#pragma once
// How the missions are numbered: 40 missions, 1 to 40, in 5 chapters of 8. Everything that counts
// missions or chapters reads these; the progress keys (keys.h) are spelled out for this shape,
// so a change here must come with new keys there.

namespace scopeline {

inline constexpr int kMissionCount = 40;
inline constexpr int kChapterCount = 5;
inline constexpr int kMissionsPerChapter = 8;
static_assert(kChapterCount * kMissionsPerChapter == kMissionCount);

// Whether `mission` is the number of a mission.
constexpr bool IsMission(int mission) {
  return mission >= 1 && mission <= kMissionCount;
}
// The chapter, 1 to kChapterCount, that holds mission `mission` (1 to kMissionCount).
constexpr int ChapterOf(int mission) {
  return (mission - 1) / kMissionsPerChapter + 1;
}
// The first mission of chapter `chapter`.
constexpr int FirstMissionOf(int chapter) {
  return (chapter - 1) * kMissionsPerChapter + 1;
}

}  // namespace scopeline
