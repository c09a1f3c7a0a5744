#pragma once
// cSwing: the sway parameters a surface hands to the scene's winds: which
// winds reach it (kind mask and group mask) and how strongly they move it.
#include "core/object/KxObject.h"
#include "render/scene/sScene.h"

class cDraw;

class cSwing : public KxObject {
    KX_DECLARE_CLASS(cSwing)

public:
    cSwing() = default;
    void buildPropertyList(KxPropertyList& list) override;

    virtual f32 getFrequency() const { return mFrequencyFactor; }
    virtual f32 getWeight() const { return mWeight; }
    // The winds of the box reach the context's wind constants, at most `count`.
    void setupWinds(cDraw& draw, const sScene::Box& box, u32 count) const;

    u32 getWindMask() const { return mWindMask; }
    void setWindMask(u32 mask) { mWindMask = mask; }
    u32 getWindGroup() const { return mWindGroup; }
    void setWindGroup(u32 group) { mWindGroup = group; }

    // Bit 0 directional, bit 1 point, bit 2 line winds.
    u32 mWindMask = 0xffffffffu;
    u32 mWindGroup = 1;
    f32 mFrequencyFactor = 1.0f;
    f32 mWeight = 1.0f;
};
