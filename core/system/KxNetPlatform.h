#pragma once
// The online platform object, as far as the core hands it tables: it keeps
// the tables it is given by pointer (they are the game's static data) and
// answers their entries by index. The network layer creates the one instance
// when its socket library starts and points kxNetPlatform at it; until then
// the pointer is null.
#include "platform/types.h"

// A table of `mCount` names.
struct KxNetNameTable {
    u32 mCount = 0;
    const char* const* mpNames = nullptr;
};

// A table of `mCount` names with one value each.
struct KxNetNameValueTable {
    u32 mCount = 0;
    const char* const* mpNames = nullptr;
    const u32* mpValues = nullptr;
};

class KxNetPlatform {
public:
    // Keep the count and the pointers, not a copy of the entries.
    void setNameTable(const KxNetNameTable& table);
    void setNameValueTable(const KxNetNameValueTable& table);

    // The index-th name of the name table; false past its end.
    bool getName(u32 index, const char*& name) const;
    // The index-th name of the name-and-value table; false past its end.
    bool getValueName(u32 index, const char*& name) const;
    // The index-th value; 0 past the end or when the table has no values.
    u32 getValue(u32 index) const;

private:
    KxNetNameTable mNames;
    KxNetNameValueTable mNameValues;
};

extern KxNetPlatform* kxNetPlatform;
