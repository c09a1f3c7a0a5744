#pragma once
// How important one managed shadow is in one camera viewport this frame, and
// how far it has faded in. Occlusion results come back frames late and are
// folded into a visibility history, so a shadow hidden behind the scene
// gives up its map without flickering.
#include "fx/shadow/sShadow.h"


class uShadow;

namespace nDraw {
class OcclusionQuery;
}

class cShadowPriorityState : public KxObject {
    KX_DECLARE_CLASS(cShadowPriorityState)

public:
    enum FadeState : u32 { FADE_OFF = 0, FADE_ON = 1, FADE_IN = 2, FADE_OUT = 3 };
    // Results older than this many frames say nothing about now.
    static constexpr u32 QUERY_AGE_LIMIT = 8;

    // With its query unless `withQuery` is false or the query cannot be made.
    explicit cShadowPriorityState(bool withQuery = true);
    ~cShadowPriorityState() override;
    void buildPropertyList(KxPropertyList& list) override;

    void update(const sShadow& system, const sShadow::ViewSnapshot& view, uShadow* unit, u32 viewport);
    // The part of the viewport that the box covers, 0 to 1.
    static f32 computeScreenCoverage(const sShadow::ViewSnapshot& view, const KxVector3& boxMin, const KxVector3& boxMax);
    void updateFade(const sShadow& system, const uShadow* unit);
    // The unit's range box, else its light volume, drawn inside the query
    // while the shadow is in view and the camera outside it.
    void drawOcclusionQuery(cDraw& context, const uShadow& unit);
    // In the frustum, in range and not occluded.
    bool isVisible() const { return (mVisibleHistory & 1u) != 0 && (mOcclusionVisibleHistory & 0x1Fu) != 0; }
    // Folds one result of a query issued `age` frames ago into the history.
    void applyOcclusionResult(const sShadow& system, u32 pixels, u32 age);
    void turnOff() {
        mAttenuationFade = 0.0f;
        mState = FADE_OFF;
    }

    f32 mPriority = 0.0f;
    f32 mAttenuationDistance = 1.0f;
    f32 mAttenuationFade = 0.0f;
    u32 mState = FADE_OFF;
    u32 mVisibleHistory = 0;
    u32 mOcclusionVisibleHistory = 0;
    u32 mIntersectNearPlaneHistory = 0;
    u32 mFrameLastOcclusion = 0;
    bool mAssigned = false;
    bool mDisplaced = false;
    nDraw::OcclusionQuery* mpQuery = nullptr;

private:
    void becomeIneligible();
    void foldOcclusionResults(const sShadow& system);
    // The rating of a unit inside the frustum; false when it is out of range.
    bool rate(const sShadow& system, const sShadow::ViewSnapshot& view, const uShadow& unit, f32& priority);
    bool switchesOnAtOnce(const sShadow& system) const;
    void fadeFromOff(const sShadow& system, f32 step);
};
