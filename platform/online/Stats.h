#pragma once
// The platform library's stats and achievements, as a local stand-in. The
// achievements a profile has earned are kept in "stats.txt" in the profile's
// root folder, one achievement name a line. Requests are answered on the next
// runCallbacks: requestCurrent with kStatsReceived, store with kStatsStored,
// each carrying a StatsAnswer.
#include "platform/types.h"

namespace nOnline {

inline constexpr u32 kStatsReceived = 1101;
inline constexpr u32 kStatsStored = 1102;
inline constexpr u32 kStatsResultOk = 1;
inline constexpr u32 kStatsResultFail = 2;
// Longest achievement name, without its terminator.
inline constexpr u32 kAchievementNameMax = 63;

struct StatsAnswer {
    u32 mAppId = 0;
    u32 mResult = 0;
};

class Stats {
public:
    // Reads the stored achievements again; false when the library does not run.
    bool requestCurrent();
    // False for an unknown name; *achieved tells whether it is earned.
    bool getAchievement(const char* name, bool* achieved);
    // Marks it earned until store writes it; false for an invalid name.
    bool setAchievement(const char* name);
    // Writes the earned set; the answer reports whether the file was written.
    bool store();
};

// The stats while the library runs and has storage, else null.
Stats* stats();

// Names of 1 to kAchievementNameMax bytes of letters, digits and "_" only.
bool isValidAchievementName(const char* name);
// Calls `take` for each valid line of a stored list (invalid lines are
// skipped); false when the text holds a line that is not a valid name.
using AchievementLineSink = void (*)(const char* name, void* userValue);
bool parseAchievementList(const char* text, u32 size, AchievementLineSink take, void* userValue);

// The names the game gives its achievement indices: the array is kept (not
// copied) and must outlive its use; null or 0 clears it.
void setAchievementNames(u32 count, const char* const* names);
// Copies the name of `index` into out; false past the count or when it does
// not fit.
bool getAchievementName(u32 index, char* out, u32 capacity);

// ---- Hooks for tests ----
void failNextStore();

}  // namespace nOnline
