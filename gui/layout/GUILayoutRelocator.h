#pragma once
// The relocation of a layout image, run twice over the same unmodified copy
// of the file: first to check every offset, index, count, string and
// alignment without writing anything, then to write the pointers into the
// image, bind the parameters and request the referenced resources. Both runs
// read only the copy, so the second cannot meet what the first did not check.
#include <vector>

#include "gui/layout/rGUI.h"

class GUILayoutRelocator {
public:
    GUILayoutRelocator(rGUI& owner, const u8* raw, u8* image, u32 size, bool apply);
    // False at the first check that fails.
    bool run();

private:
    enum TableId : u32 {
        ANIMATION, SEQUENCE, OBJECT, PARAM_SET, STATIC, KEYED, INSTANCE, FLOW, STATE, WAIT, BRANCH, CALL,
        ACTION, WAIT_ENTRY, CONDITION, BRANCH_ENTRY, VARIABLE, TEXTURE, FONT, FILE_OBJECT, MESSAGE, LAYOUT,
        RESOURCE, EXTRA, STRINGS, KEY, BOOLS, VALUES, VECTORS, DATA, TABLE_NUM
    };
    struct Table {
        u32 mOffset = 0;  // 0: absent
        u32 mCount = 0;
        u32 mRecordSize = 0;  // 0: a pool or the file-object table
    };

    u32 word(u64 offset) const;
    u16 half(u64 offset) const;
    u8 byte(u64 offset) const { return mpRaw[offset]; }
    bool fail() { return mOk = false; }
    void put(u64 offset, const void* pointer);
    u8* imageAt(u64 offset) const { return mpImage + offset; }
    u64 recordAt(TableId id, u32 index) const { return mTables[id].mOffset + u64{index} * mTables[id].mRecordSize; }
    bool claim(u64 offset, u64 bytes);

    // Slot resolvers: each checks and, when applying, writes the pointer.
    // An index slot names `need` consecutive records (0: may name none).
    const u8* index(u64 slot, TableId id, u32 need, bool noneAllowed);
    const u8* indexValue(u32 raw, TableId id, u32 need);
    const char* string(u32 raw);
    const char* stringSlot(u64 slot);
    const u8* pool(TableId id, u32 raw, u64 bytes, u32 alignment);
    bool value(u64 slot, u8 type, u32 count, bool keyed);
    KxDTI* classSlot(u64 slot);
    void bind(u32 firstParam, u32 count, TableId id, const sGUI::ClassEntry* entry);
    // Notes the class a run of parameter records is bound for; another class fails.
    void markBound(u32 firstParam, u32 count, TableId id, const sGUI::ClassEntry* entry);
    const sGUI::ClassEntry* objectClassEntry(u64 object) const;

    bool readTables();
    bool relocateHeader();
    bool relocateKeysAndParams();
    bool relocateAnimations();
    bool relocateInstances();
    bool relocateFlow();
    bool relocateReferences();
    bool createFileObjects();
    bool readFileObjectValue(u64& at, KxProperty& property);
    cResource* request(KxDTI* record, const char* path, bool language, bool platform);
    void createVertexBuffer();

    rGUI& mOwner;
    const u8* mpRaw;
    u8* mpImage;
    u32 mSize;
    bool mApply;
    bool mOk = true;
    Table mTables[TABLE_NUM];
    std::vector<u8> mClaimed;  // one entry per 8-byte unit of the file
    // The class each static and keyed parameter record was bound for: a
    // record shared by objects of two classes would call one class's setter
    // on the other, so such a file is refused.
    std::vector<const sGUI::ClassEntry*> mBoundStatic, mBoundKeyed;
};
