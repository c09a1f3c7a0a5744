#pragma once
// The serialisable description of which read-page numbers each message
// script owns: cScriptReadFlgInfo is one script's range, cScriptReadFlgTbl
// a fixed table of them. The running game never makes or loads one; it
// reaches the read-page flags only through the numbers the scripts carry.
#include "core/object/KxObject.h"
#include "core/text/KxString.h"

class KxPropertyList;

class cScriptReadFlgInfo : public KxObject {
    KX_DECLARE_CLASS(cScriptReadFlgInfo)

public:
    static constexpr u32 NO_FLAG = 0xFFFFFFFFu;

    void buildPropertyList(KxPropertyList& list) override;

    KxString mName;
    u32 mFlagNo = NO_FLAG;
    u32 mFlagNum = 0;
};

class cScriptReadFlgTbl : public KxObject {
    KX_DECLARE_CLASS(cScriptReadFlgTbl)

public:
    static constexpr u32 ENTRY_NUM = 2048;

    cScriptReadFlgTbl() = default;
    // The entries, as any member array, go from the last to the first.
    ~cScriptReadFlgTbl() override = default;
    cScriptReadFlgTbl(const cScriptReadFlgTbl&) = delete;
    cScriptReadFlgTbl& operator=(const cScriptReadFlgTbl&) = delete;
    void buildPropertyList(KxPropertyList& list) override;

    // The entry at `index`, or null outside the table.
    cScriptReadFlgInfo* getEntry(u32 index) { return index < ENTRY_NUM ? &mEntries[index] : nullptr; }

    cScriptReadFlgInfo mEntries[ENTRY_NUM];
};
