#pragma once
// Least form of the draw-command context: the view index, the pass mask and
// the mode filter that the unit manager's draw pass reads, the thread index of
// a per-thread context, and a list of recorded draws (who drew) standing in
// for the sort items. forkContexts shares a context out to per-thread
// contexts and joinContexts appends what they recorded back into it.
#include <vector>

#include "platform/types.h"

class cDraw {
public:
    // 0-7 the camera viewports, 8 the overlay branch, 9 the common branch.
    s32 mViewIndex = 0;
    u16 mPassMask = 0xFFFF;
    // Low 16 bits a mask, high 16 bits the value the masked draw mode must equal.
    u32 mModeFilter = 0;
    u32 mThreadIndex = 0;

    // Records one draw by `source` (a unit, for the tests that read it back).
    void record(const void* source) { mRecords.push_back(source); }
    u32 getRecordCount() const { return static_cast<u32>(mRecords.size()); }
    const void* getRecord(u32 index) const { return index < mRecords.size() ? mRecords[index] : nullptr; }
    void clearRecords() { mRecords.clear(); }

    // Prepares contexts[0..count) from `source`: its state copied, thread
    // index k, nothing recorded.
    static void forkContexts(const cDraw& source, cDraw* contexts, u32 count);
    // Appends the records of contexts[0..count), in order, to `target`.
    static void joinContexts(cDraw& target, cDraw* contexts, u32 count);

private:
    std::vector<const void*> mRecords;
};
