#pragma once
// A draw context's memory of the programs its draws resolved. A context
// asks for the same few programs frame after frame, and each package
// search walks a hash chain through memory that the frame's other work has
// pushed out of the caches: a handful of remembered answers turns those
// searches into a scan of one small array. Only what a package answered
// for a key is kept, never a fallback's or a reference target's answer.
// Every change of a package, of the package slots or of the conflict list
// moves the shared epoch on, and a memo of an older epoch forgets all it
// holds. One memo serves one context, so one thread at a time.
#include <atomic>

#include "platform/types.h"

struct KxShaderProgram;

class cProgramMemo {
public:
    static constexpr u32 ENTRY_NUM = 16;

    // The program remembered for `key` (a whole key or a 32-bit one); null
    // when none is.
    const KxShaderProgram* find(u64 key, bool whole) {
        if (!isCurrent()) return nullptr;
        for (const Entry& entry : mEntries) {
            if (entry.mpProgram != nullptr && entry.mKey == key && entry.mWhole == whole) return entry.mpProgram;
        }
        return nullptr;
    }
    // Remembers `program` for `key`, in place of the oldest entry when full.
    void keep(u64 key, bool whole, const KxShaderProgram* program) {
        if (program == nullptr) return;
        isCurrent();
        mEntries[mNext] = Entry{key, program, whole};
        mNext = (mNext + 1) % ENTRY_NUM;
    }
    // Every memo forgets what it holds: the programs it points at may move.
    static void forgetAll() { sEpoch.fetch_add(1, std::memory_order_relaxed); }

private:
    struct Entry {
        u64 mKey = 0;
        const KxShaderProgram* mpProgram = nullptr;
        bool mWhole = false;
    };
    // Clears the entries of an older epoch; false when it did.
    bool isCurrent() {
        const u32 epoch = sEpoch.load(std::memory_order_relaxed);
        if (epoch == mEpoch) return true;
        for (Entry& entry : mEntries) entry = Entry{};
        mEpoch = epoch;
        mNext = 0;
        return false;
    }

    Entry mEntries[ENTRY_NUM];
    u32 mEpoch = 0;
    u32 mNext = 0;
    static inline std::atomic<u32> sEpoch{1};
};
