#pragma once
// nVX::uAppLayout: one place of the VX stage. The place's schedule creates
// it (its unit "Layout") and sets its layout parameter and collisions; the
// layout owns the place's two scene cameras, its background, 32 ornaments,
// bloom filter, colour fog, two lights and a camera-following model. It
// plays camera motions (cuts of the camera list), moves camera 0 between
// the numbered camera positions through transition cuts, and each frame
// chooses the viewports each ornament is drawn in. What both sets' layouts
// share is uAppLayoutParts.
#include "core/math/KxVector.h"
#include "game/setqk/stage/AppLayoutParts.h"

namespace nVX {

class rCameraPosition;
class rLayoutParameter;
class uBg;
class uCameraFollowModel;
class uOrnament;

// The VX classes and values of the shared layout part.
struct LayoutTypes {
    using Bg = uBg;
    using Ornament = uOrnament;
    using FollowModel = uCameraFollowModel;
    using Parameter = rLayoutParameter;
    using PositionTable = rCameraPosition;
    static constexpr const char* CAMERA_POSITION_PATH = "VX\\scene\\court";
    // A VX camera change hides nothing first.
    static void hideCutIn() {}
};

class uAppLayout : public uAppLayoutParts<LayoutTypes> {
    KX_DECLARE_CLASS(uAppLayout)

public:
    // The position move: idle, moving to a position, finishing.
    enum MoveState : u8 { MOVE_IDLE = 0, MOVE_TO_POSITION = 1, MOVE_FINISHING = 2 };

    void move() override;

    // ---- Cameras ----
    void setStageCamera();
    void playCameraMotion(s32 cut, s32 type);
    bool isCameraMotionPlaying() const { return isCameraPlaying(mMoveState == MOVE_TO_POSITION); }
    void changeCameraPosition(s32 position, bool direct, bool linear);
    void setCameraCut(s32 cut);
    void moveCamera(const KxVector3& eye, const KxVector3& target, f32 frame);
    void stopCameraMove();
    u8 getMoveState() const { return mMoveState; }
    void setMoveState(u8 state) { mMoveState = state; }

    // Camera 0's cut; -1 without camera 0.
    s32 getCameraMotion() const { return getStageCameraCut(); }

    // Slot n's unit, whatever its class (null past the slots); the setter
    // lets callers put a model of their own in a slot.
    cUnit* getOrnamentModel(u32 n) const { return n < ORNAMENT_NUM ? mpOrnament[n].get() : nullptr; }
    void setOrnamentModel(u32 n, cUnit* model) {
        if (n < ORNAMENT_NUM) mpOrnament[n].set(model);
    }

    // ---- Place data ----
    // The viewports a character standing at `position` is drawn in.
    u32 getDrawViewMask(s32 position) const;

private:
    void updateOrnamentLimits();
    void settlePositionMove();

    u8 mMoveState = MOVE_IDLE;
};

}  // namespace nVX

extern template class uAppLayoutParts<nVX::LayoutTypes>;
