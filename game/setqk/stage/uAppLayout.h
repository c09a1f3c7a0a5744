#pragma once
// nQK::uAppLayout: one place of the QK stage. The place's schedule creates
// it (its unit "Layout") and sets its layout parameter and collisions; the
// layout owns the place's two scene cameras, its background, 32 ornaments,
// bloom filter, colour fog, two lights and a camera-following model. It
// plays camera motions (cuts of the camera list), moves the stage camera
// between numbered camera positions through transition cuts, and each frame
// chooses the viewports each ornament is drawn in. What both sets' layouts
// share is uAppLayoutParts.
#include "core/math/KxVector.h"
#include "game/setqk/stage/AppLayoutParts.h"

namespace nQK {

class rCameraPosition;
class rLayoutParameter;
class uBg;
class uCameraFollowModel;
class uOrnament;

// The QK classes and values of the shared layout part.
struct LayoutTypes {
    using Bg = uBg;
    using Ornament = uOrnament;
    using FollowModel = uCameraFollowModel;
    using Parameter = rLayoutParameter;
    using PositionTable = rCameraPosition;
    static constexpr const char* CAMERA_POSITION_PATH = "QK\\scene\\court";
    // A camera motion or position change hides the objection cut-in.
    static void hideCutIn();
};

class uAppLayout : public uAppLayoutParts<LayoutTypes> {
    KX_DECLARE_CLASS(uAppLayout)

public:
    // mRno while a camera-position change runs.
    static constexpr u32 RNO_CHANGING = 1;

    void move() override;

    // ---- Cameras ----
    void playCameraMotion(s32 cut, s32 type);
    bool isCameraMotionPlaying() const { return isCameraPlaying(mRno == RNO_CHANGING); }
    // True when the change completed at once (nothing to wait for).
    bool changeCameraPosition(s32 position, bool immediate, bool freeMove);
    using uAppLayoutParts::moveCameraOffsets;
    void resetCamera();
    void setCameraCut(s32 cut);
    void activateStageCamera();

    // Camera 0's values, each with its default without camera 0.
    s32 getCameraCut() const { return getStageCameraCut(); }
    f32 getCameraCutLength() const;

    // ---- Place data ----
    u32 getCharacterViewMask(s32 position) const;
    // Enables the collision groups of a collision unit's static-body slot
    // (its handle) for a cut.
    void applyHitList(u32 sbcHandle, s32 cut) const;

private:
    void updateOrnamentMasks();
    void settleCameraPosition();
};

}  // namespace nQK

extern template class uAppLayoutParts<nQK::LayoutTypes>;
