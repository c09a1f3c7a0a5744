#pragma once
// The infinite GPU particle context: its own vertex buffer of packed
// 32-byte particles that the device moves by time, filled through a CPU copy
// on thread slot 0 and uploaded whole at the next draw, with the parameter
// block its owner (an infinite particle node) sets before drawing.
#include "fx/gpuparticle/sGpuParticleContext.h"

class sGpuParticle::cInfiniteContext : public sGpuParticle::cContext {
public:
    // What the owner hands over per particle.
    struct cSource {
        f32 mX, mY, mZ;     // -1 to 1
        u32 mColor;
        s16 mSize;          // 0 is refused
        u16 mLife;
        u16 mStart;
        u8 mPattern;
        u8 mOne;
        f32 mAngle;         // radians
        u16 mParamWord;
        u16 mExtra;
    };
    struct cBufferRecord {
        nDraw::VertexBuffer* mpVertices = nullptr;
        nDraw::IndexBuffer* mpIndices = nullptr;
        u8* mpCpuCopy = nullptr;  // pending upload, null when none
        u32 mCopySize = 0;
        u8* mpSecond = nullptr;
    };

    explicit cInfiniteContext(u32 capacity);
    ~cInfiniteContext() override;

    u32 setTexture(cDraw&, rTexture*, const s32*, u32, u32, u32) override { return RESULT_REFUSED; }
    u32 begin(cDraw&) override { return RESULT_REFUSED; }
    u32 push(cDraw&, const void*) override { return RESULT_REFUSED; }
    u32 draw(cDraw& draw, s32 target, u32 count, const u32* flags, s32 depth) override;
    // 0 added; 1 refused (zero size, or no CPU copy); 4 full.
    u32 addParticle(const cSource& source);
    // 0, or 17 with no particles in the buffer.
    u32 drawRange(cDraw& draw, s32 target, u32 first, u32 count, const u32* flags, s32 depth);
    static void pack(u8* out, const cSource& source);
    // The vertices a range draws: count, cut at the particles in the
    // buffer; 0 for a first at or past them.
    u32 rangeCount(u32 first, u32 count) const;

    u32 getParticleNum() const { return mParticleNum; }
    const cBufferRecord& getBuffers() const { return mBuffers; }

    // The parameter block, in the order of constant block 843 where it goes there.
    f32 mScalars[3] = {180.0f, 0.0f, 1.0f};
    f32 mPositions[4][4] = {{0, 0, 0, 0}, {0, 100, 0, 0}, {0, 200, 0, 0}, {0, 300, 0, 0}};
    f32 mExtents[4][4] = {{25, 25, 25, 0}, {25, 25, 25, 0}, {25, 25, 25, 0}, {25, 25, 25, 0}};
    f32 mColors[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    f32 mWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    u8 mSwitch2862 = 0;
    rTexture* mpTexture = nullptr;
    u32 mTexWords[3] = {};
    u32 mSelector2864 = 0;
    u32 mSelector2867 = 0;
    u32 mSelector2877 = 0;
    u32 mTexWord3 = 0;
    f32 mTexRect[4] = {0, 0, 1, 1};

protected:
    u64 vertexBytesFor(u64) const override { return 0; }
    u64 indexBytesFor(u64) const override { return 0; }

private:
    bool startCopy(cThreadSlot& slot);

    cBufferRecord mBuffers;
    [[maybe_unused]] u32 mIndexCount = 1;  // part of the record; the draws count particles
    u32 mParticleNum = 0;
    u32 mCopyWords[2] = {};
};
