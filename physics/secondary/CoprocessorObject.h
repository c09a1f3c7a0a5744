#pragma once
// CoprocessorObject: the abstract job object of the coprocessor framework.
// A driver fills the buffer table (entries 0 to 7 inputs, 8 to 15 outputs),
// then runs prepare, run and finish of the concrete job. The chain units
// embed a chain job but run its passes in place; nothing submits one.
#include "core/object/KxObject.h"

class CoprocessorObject : public KxObject {
    KX_DECLARE_CLASS(CoprocessorObject)

public:
    struct Entry {
        void* mpData;
        u32 mU32;
    };
    struct Buffer {
        void* mpData;
        u32 mU32;
        u64 mU64;
        u8 mU8;
    };
    static constexpr u32 ENTRY_NUM = 63;
    static constexpr u32 BUFFER_NUM = 71;
    static constexpr u32 OUTPUT_BASE = 8;
    static constexpr u32 DEFAULT_BEHAVIOR = 4;

    CoprocessorObject();
    // Registers "mBehavior" and "mSizeLS", nothing of the base.
    void buildPropertyList(KxPropertyList& list) override;

    void setBehavior(u32 value) { mBehavior = value; }
    u32 getBehavior() const { return mBehavior; }
    u32 getSizeLS() const { return mSizeLS; }
    void* getInputBuffer(u32 index) const { return index < BUFFER_NUM ? mBuffer[index].mpData : nullptr; }
    void* getOutputBuffer(u32 index) const {
        return index < BUFFER_NUM - OUTPUT_BASE ? mBuffer[OUTPUT_BASE + index].mpData : nullptr;
    }
    Buffer& getBuffer(u32 index) { return mBuffer[index]; }
    const Entry& getEntry(u32 index) const { return mEntry[index]; }

    virtual void prepare() = 0;
    virtual void run() = 0;
    virtual void finish() = 0;

protected:
    Entry mEntry[ENTRY_NUM];
    u32 mBehavior;
    u32 mSizeLS;
    Buffer mBuffer[BUFFER_NUM];
};
