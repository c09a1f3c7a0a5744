#pragma once
// Least forms of the GPU particle contexts. A stream context keeps, per
// drawing-thread slot, the 32-byte records a particle node pushes in one
// frame, the draw parameters and the last draw request; a simulated context
// keeps the packed seeds and the curve keys of a GPU-simulated node. Both
// keep what they are given so that callers can be checked; they are linked
// into the GPU particle system's context list and allocated from its class
// allocator. Putting them on the device is the GPU particle drawing's.
#include "platform/types.h"

class cDraw;
class cResource;

class cGpuParticleContext {
public:
    // Camera views 0-7 of a draw context each keep their own constants.
    static constexpr u32 DRAW_VIEW_NUM = 8;
    static constexpr u32 DRAW_CONSTANT_NUM = 6;
    static constexpr u32 THREAD_SLOT_NUM = 16;
    static constexpr u32 RECORD_BYTES = 32;
    // begin reserves this much device memory per particle.
    static constexpr u32 VERTEX_BYTES_PER_RECORD = 128;
    static constexpr u32 INDEX_UNITS_PER_RECORD = 10;
    // The context's own word at bytes 24-27 of every pushed record.
    static constexpr u32 RECORD_STAMP = 0x80018001u;

    struct DrawParams {
        cResource* mpTexture = nullptr;
        s32 mOriginX = 0;
        s32 mOriginY = 0;
        u16 mCellSize = 0;
        u16 mColumns = 0;
        u16 mPatternNum = 0;
    };
    struct DrawRequest {
        u32 mDrawState = 0;
        u32 mCount = 0;
        u64 mDesc = 0;
        u32 mSortKey = 0;
        u32 mDrawNum = 0;  // draw requests since the frame began
    };
    struct Slot {
        DrawParams mParams;
        DrawRequest mLastDraw;
        u8* mpRecords = nullptr;
        u32 mRecordNum = 0;
        bool mBegun = false;
    };

    virtual ~cGpuParticleContext();

    u32 getCapacity() const { return mCapacity; }
    // The six draw constants (low, high, mode, the values at 16, 20 and 24
    // of the draw constant block) for a view; views past 7 keep none.
    void setDrawConstants(u32 view, const f32 (&constants)[DRAW_CONSTANT_NUM]) {
        if (view >= DRAW_VIEW_NUM) return;
        for (u32 i = 0; i < DRAW_CONSTANT_NUM; ++i) mDrawConstants[view][i] = constants[i];
    }
    const f32* getDrawConstants(u32 view) const { return view < DRAW_VIEW_NUM ? mDrawConstants[view] : nullptr; }

    void setDrawParams(cDraw& draw, cResource* texture, s32 originX, s32 originY, u16 cellSize, u16 columns,
                       u16 patternNum);
    // 0 when the drawing thread's slot could reserve room for the capacity;
    // non-zero when it was begun already this frame or no room is left.
    u32 begin(cDraw& draw);
    // 1 when the slot is full (the record is dropped), else 0.
    u32 push(cDraw& draw, const void* record);
    virtual void draw(cDraw& draw, u32 drawState, u32 count, u64 desc, u32 sortKey);
    // Opens a new frame: every slot may begin again and forgets its records.
    virtual void beginFrame();

    // The slot of the thread that draws with `draw`.
    static u32 slotOf(const cDraw& draw);
    const Slot& getSlot(u32 slot) const { return mSlots[slot < THREAD_SLOT_NUM ? slot : 0]; }

    cGpuParticleContext() = default;

protected:
    u32 mCapacity = 0;

private:
    friend class sGpuParticle;
    f32 mDrawConstants[DRAW_VIEW_NUM][DRAW_CONSTANT_NUM] = {};
    Slot mSlots[THREAD_SLOT_NUM];
    cGpuParticleContext* mpPrev = nullptr;
    cGpuParticleContext* mpNext = nullptr;
};

// A context whose particles the device simulates from seeds.
class cGpuParticleSimContext : public cGpuParticleContext {
public:
    static constexpr u32 CAPACITY_MAX = 65535;
    static constexpr u32 SEED_BYTES = 32;
    static constexpr f32 WRAP_TIME_DEFAULT = 180.0f;
    // addSeed answers.
    static constexpr u32 SEED_OK = 0;
    static constexpr u32 SEED_REFUSED = 1;
    static constexpr u32 SEED_FULL = 4;

    // What a node hands over per particle.
    struct Seed {
        f32 mX, mY, mZ;
        u32 mColor;
        s16 mSize;
        s16 mZero;
        s16 mLife;
        s16 mStart;
        u8 mPattern;
        u8 mOne;
        f32 mAngle;
        s16 mParamWord;
    };
    // The packed form in the vertex data.
    struct PackedSeed {
        s16 mPos[3];
        s16 mPad;
        u32 mColor;
        u16 mHalfSize[2];
        s16 mLife;
        s16 mStart;
        u8 mPattern;
        u8 mOne;
        u8 mAngle;
        u8 mPad2;
        s16 mParamWord;
        u8 mTail[6];
    };
    static_assert(sizeof(PackedSeed) == SEED_BYTES);
    static constexpr f32 POSITION_SCALE = 32767.0f;

    ~cGpuParticleSimContext() override;

    u32 addSeed(const Seed& seed, u32 index);
    void draw(cDraw& draw, u32 drawState, u32 count, u64 desc, u32 sortKey) override;
    // Holds a reference to `texture`, releasing the one held before.
    void setTexture(cResource* texture);
    const PackedSeed* getSeeds() const { return reinterpret_cast<const PackedSeed*>(mpVertexData); }
    u32 getSeedNum() const { return mSeedNum; }
    const DrawRequest& getLastDraw() const { return mLastDraw; }

    f32 mWrapTime = WRAP_TIME_DEFAULT;
    f32 mTime = 0.0f;
    u32 mBezier = 0;
    u32 mWord0 = 0;
    u32 mWord1 = 0;
    cResource* mpTexture = nullptr;
    u32 mRows = 0;
    u32 mColumns = 0;
    f32 mUvRect[4] = {};
    u32 mPatternNum = 0;
    f32 mCentreKeys[4][3] = {};
    f32 mExtentKeys[4][3] = {};
    f32 mColorKeys[4][4] = {};
    f32 mMatrix[16] = {};
    // Set when the vertex data could not be had: every later seed is refused.
    bool mFailed = false;

private:
    friend class sGpuParticle;
    cGpuParticleSimContext() = default;
    u8* mpVertexData = nullptr;
    u32 mSeedNum = 0;
    DrawRequest mLastDraw;
};
