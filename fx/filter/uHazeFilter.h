#pragma once
// uHazeFilter: heat haze. The frame behind a depth and height range, or
// where a haze source texture marks it, is displaced by a scrolling volume
// noise.
#include "fx/filter/uNoiseFogFilter.h"

class uHazeFilter : public uFilter {
    KX_DECLARE_CLASS(uHazeFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 4128;
    static constexpr u32 SLOT_HAZE_BLOCK = 727;
    static constexpr u32 HAZE_BLOCK_WORDS = 9;
    // Pixel works: the haze source, the source inverted, the depth range.
    static constexpr u32 WORK_SOURCE = 2214;
    static constexpr u32 WORK_INVERTED_SOURCE = 2215;
    static constexpr u32 WORK_DEPTH = 2216;

    uHazeFilter();
    ~uHazeFilter() override;
    void buildPropertyList(KxPropertyList& list) override;
    void move() override { mScroll.step(mSpeed, mMoveScale, mDeltaTime); }
    void draw(cDraw& draw) override;

    // The pixel work the settings select (mSrcZ wins over mInvSrc).
    u32 pixelWork() const;
    // Block 727: the depth start and inverse range, the height start and
    // inverse range (0 for a range of width 0), the offset and texture
    // scale, the haze scale.
    void hazeWords(f32 (&words)[HAZE_BLOCK_WORDS]) const;

    cResource* getHazeSource() const { return mpHazeSrc; }
    void setHazeSource(cResource* texture);

    cNoiseScroll mScroll;
    f32 mSpeed = 0.005f;
    f32 mNoiseTexScale = 1.0f;
    f32 mMoveScale = 0.0f;
    f32 mHazeScale = 0.05f;
    cVolumeNoiseHolder mNoise;
    bool mInvSrc = false;
    bool mSrcZ = false;
    f32 mDepthStart = 1000.0f;
    f32 mDepthEnd = 30000.0f;
    f32 mHeightStart = 100.0f;
    f32 mHeightEnd = 0.0f;

private:
    cResource* mpHazeSrc = nullptr;
    nDraw::Texture* mpDrawTexture = nullptr;
};
