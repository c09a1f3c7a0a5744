#pragma once
// The primitive renderer's small engine objects under one root, cPrimObj:
// the handles a primitive context owns (its chunk of the shared vertex
// buffer, its block of texture records) and the three stores sPrimitive
// owns (tags, vertex memory, records). Each comes from its own class's
// allocator, as do the arrays of the stores; a store whose array cannot be
// had keeps a null pointer or capacity 0 and hands out nothing.
#include "core/object/KxObject.h"
#include "render/primitive/PrimRecords.h"

class cPrim;

class cPrimObj : public KxObject {
    KX_DECLARE_CLASS(cPrimObj)
};

// A context's chunk of the shared vertex buffer and its reservation.
class cPrimBuffer : public cPrimObj {
    KX_DECLARE_CLASS(cPrimBuffer)

public:
    void reset();
    // Ends a reservation the producer has written.
    void commit() {
        mpWrite += mReserved;
        mCommitted += mReserved;
        mReserved = 0;
    }

    u32 mReserved = 0;
    u32 mCapacity = 0;
    u32 mCommitted = 0;
    u8* mpBase = nullptr;
    u8* mpWrite = nullptr;
};

// A context's block of the record pool.
class cPrimTexHandle : public cPrimObj {
    KX_DECLARE_CLASS(cPrimTexHandle)

public:
    void reset();

    nPrim::TexRecord* mpRecords = nullptr;
    u32 mCount = 0;
    u32 mCapacity = 0;
    u32 mBaseIndex = 0;
};

// The tag store, shared out over the contexts of the job threads.
class cPrimTagManager : public cPrimObj {
    KX_DECLARE_CLASS(cPrimTagManager)

public:
    ~cPrimTagManager() override;
    // Room for bytes / 72 tags; false when an array could not be had.
    bool init(u32 bytes);
    // Contexts 0..active-1 get equal shares of the store; `active` is 1 or more.
    void distribute(cPrim* const* contexts, u32 active);

    nPrim::TagEntry* mpEntries = nullptr;
    nPrim::TagItem* mpItems = nullptr;
    u32 mStoreSize = 0;
    u32 mTagCount = 0;
};

// The shared vertex buffer, handed out in chunks.
class cPrimBufferManager : public cPrimObj {
    KX_DECLARE_CLASS(cPrimBufferManager)

public:
    ~cPrimBufferManager() override;
    void buildPropertyList(KxPropertyList& list) override;
    bool init(u32 bytes);
    // Up to `bytes` from the cursor: the bytes granted, `start` their first.
    u32 grant(u32 bytes, u8*& start);
    void rewind() {
        mpCursor = mpBase;
        mUsed = 0;
    }

    u8* mpBase = nullptr;
    u8* mpCursor = nullptr;
    u32 mTotalSize = 0;
    u32 mUsed = 0;
};

// The record pool; record 0 is the empty record and is never handed out.
class cPrimTexHandleManager : public cPrimObj {
    KX_DECLARE_CLASS(cPrimTexHandleManager)

public:
    ~cPrimTexHandleManager() override;
    void buildPropertyList(KxPropertyList& list) override;
    bool init(u32 capacity);
    // The next block of up to 64 records into `block` (none when exhausted).
    void grant(cPrimTexHandle& block);

    nPrim::TexRecord* mpRecords = nullptr;
    u32 mTextureMax = 0;
    u32 mNext = 1;
};
