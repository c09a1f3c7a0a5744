#pragma once
// Enlarges a texture by two (mScale 0) or by four (mScale 1) through one or
// two full-screen passes, each drawing the previous result into a texture
// twice as large with a chosen filter: a plain copy through the point
// (mFilter 0) or the linear (1) sampler, or one of five scaling variants
// (2-6) that receive the size of the texture they read.
#include "app/unit/cUnit.h"

namespace nDraw {
class Texture;
}

class uPixelScaling : public cUnit {
    KX_DECLARE_CLASS(uPixelScaling)

public:
    static constexpr u32 SOURCE_TEXTURE = 849;
    static constexpr u32 SAMPLER = 489;
    static constexpr u32 SAMPLER_POINT = 388;
    static constexpr u32 SAMPLER_LINEAR = 389;
    static constexpr u32 COPY_TECHNIQUE = 2925;
    static constexpr u32 SCALE_TECHNIQUE = 2997;
    static constexpr u32 SIZE_BLOCK = 847;
    static constexpr u32 SCALE_SWITCH = 2887;
    static constexpr u32 LAYOUT = 1;
    static constexpr s32 MAX_FILTER = 6;
    static constexpr s32 MAX_SCALE = 1;

    uPixelScaling();
    ~uPixelScaling() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Nothing without a source; nothing either for mScale above 1 (a third
    // pass would read and write the 4x texture at once), below -1, or an
    // mFilter outside 0-6 (no shader).
    void draw(cDraw& draw) override;

    // Each holds one reference on its texture (or none).
    void setTexture(nDraw::Texture* texture);
    void setTexture2x(nDraw::Texture* texture);
    void setTexture4x(nDraw::Texture* texture);
    nDraw::Texture* getTexture() const { return mpTexture; }
    nDraw::Texture* getTexture2x() const { return mpTexture2x; }
    nDraw::Texture* getTexture4x() const { return mpTexture4x; }
    // The scaling object of a filter 2-6; 0 for any other.
    static u32 scaleObjectOf(s32 filter);

    s32 mScale = 0;
    s32 mFilter = 0;
    s32 mDrawPass = 1;
    u32 mDrawPriority = 0;

private:
    void selectFilter(cDraw& draw, const nDraw::Texture& input);

    nDraw::Texture* mpTexture = nullptr;
    nDraw::Texture* mpTexture2x = nullptr;
    nDraw::Texture* mpTexture4x = nullptr;
};
