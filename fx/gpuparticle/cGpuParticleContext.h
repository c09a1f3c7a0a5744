#pragma once
// Least form of a GPU particle stream context: the record a particle node
// owns, linked into the GPU particle system's context list and allocated
// from the system's class allocator. It keeps one particle list per draw
// context (a begun state, the records added since, the draw parameters and
// the submitted draw), reset all at once every frame; the drawing of the
// submitted lists comes with the GPU particle drawing.
#include <atomic>

#include "platform/types.h"

class cDraw;

class cGpuParticleContext {
public:
    // Camera views 0-7 of a draw context each keep their own constants.
    static constexpr u32 DRAW_VIEW_NUM = 8;
    static constexpr u32 DRAW_CONSTANT_NUM = 6;
    // Draw contexts that may fill one context in a frame.
    static constexpr u32 DRAW_CONTEXT_NUM = 16;
    static constexpr u32 RECORD_BYTES = 32;
    // Bytes 24-27 of every record the list takes.
    static constexpr u32 RECORD_MARKER = 0x80018001u;

    struct DrawParams {
        const void* mpTexture = nullptr;
        const u32* mpPatternValues = nullptr;
        u16 mPattern[3] = {};
    };
    struct SubmittedDraw {
        u32 mKind = 0;
        u32 mCount = 0;
        u32 mStateWords[2] = {};
        s32 mKey = 0;
    };
    // What one draw context filled this frame.
    struct List {
        std::atomic<const cDraw*> mpDraw{nullptr};
        u8* mpRecords = nullptr;
        u32 mHeld = 0;
        bool mBegun = false;
        bool mSubmitted = false;
        DrawParams mParams;
        SubmittedDraw mSubmit;
    };

    virtual ~cGpuParticleContext();

    // Stores the draw parameters of the draw context's list; 0.
    virtual u32 setupDraw(cDraw& draw, const void* texture, const u32* patternValues, u16 a, u16 b, u16 c);
    // 0 after reserving the records and emptying the list; non-zero when the
    // list was begun already this frame or its records cannot be had.
    virtual u32 beginFill(cDraw& draw);
    // 0 after copying the 32-byte record with its marker; 1 when the list is
    // full or was not begun.
    virtual u32 addParticle(cDraw& draw, const void* record);
    // Records the draw of min(count, held) particles; non-zero (nothing
    // recorded) when the list was not begun, the count is 0 or the key is
    // negative.
    virtual u32 submit(cDraw& draw, u32 kind, u32 count, const u32* stateWords, s32 key);

    // The per-frame reset of every list (the system's frame start).
    void resetFrame();
    // The draw context's list of this frame, or null.
    const List* findList(const cDraw& draw) const;

    u32 getCapacity() const { return mCapacity; }
    // The six draw constants (low, high, mode, the values at 16, 20 and 24
    // of the draw constant block) for a view; views past 7 keep none.
    void setDrawConstants(u32 view, const f32 (&constants)[DRAW_CONSTANT_NUM]) {
        if (view >= DRAW_VIEW_NUM) return;
        for (u32 i = 0; i < DRAW_CONSTANT_NUM; ++i) mDrawConstants[view][i] = constants[i];
    }
    const f32* getDrawConstants(u32 view) const { return view < DRAW_VIEW_NUM ? mDrawConstants[view] : nullptr; }

private:
    friend class sGpuParticle;
    // The draw context's list, claimed for it when `claim` and a list is free.
    List* listOf(const cDraw& draw, bool claim);

    u32 mCapacity = 0;
    f32 mDrawConstants[DRAW_VIEW_NUM][DRAW_CONSTANT_NUM] = {};
    List mLists[DRAW_CONTEXT_NUM];
    cGpuParticleContext* mpPrev = nullptr;
    cGpuParticleContext* mpNext = nullptr;
};
