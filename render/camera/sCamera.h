#pragma once
// Least form of the camera system: eight viewport records, each naming the
// camera unit shown in it, and the per-frame choice of each viewport's view
// matrix, shaken by the vibration system while its camera output is active.
#include "app/unit/cSystem.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"

class uCamera;

class sCamera : public cSystem {
    KX_DECLARE_CLASS(sCamera)

public:
    static constexpr u32 VIEWPORT_NUM = 8;

    class Viewport : public KxObject {
        KX_DECLARE_CLASS(Viewport)

    public:
        // Cleared once the camera is no longer alive.
        cUnitRef mCamera;
        KxMatrix44 mViewMatrix = KxMatrix44::identity();
        bool mEnabled = false;
    };

    sCamera();
    ~sCamera() override;
    static sCamera* getInstance() { return mpInstance; }

    // Shows `camera` (null: none) in viewport `no`; numbers past 7 do nothing.
    void setViewport(u32 no, uCamera* camera, bool enabled = true);
    // One assignment of a scene's slot to a viewport, as the main system
    // makes them at start-up; kept in order (at most eight).
    struct Assignment {
        u32 mScene;
        u32 mSlot;
        u32 mViewport;
        uCamera* mpCamera;
        s32 mRect[4];
        u32 mLayer;
        u32 mDrawOrder;
        u32 mColor;
        bool mEnabled;
    };
    static constexpr u32 ASSIGNMENT_MAX = 8;
    void setViewport(const Assignment& assignment);
    u32 getAssignmentNum() const { return mAssignmentNum; }
    const Assignment& getAssignment(u32 index) const { return mAssignments[index]; }

    // The camera of viewport `no`, or null.
    uCamera* getViewportCamera(u32 no) const;
    const Viewport& getViewport(u32 no) const { return mViewports[no]; }

    // Each viewport's view matrix: its camera's, or the shaken one.
    void updateViewports();
    void update() override { updateViewports(); }

    // The camera the scene is seen through, set and read under the system's
    // lock; null once that camera is no longer alive.
    void setCurrentCamera(uCamera* camera);
    uCamera* getCurrentCamera();

    u32 mClearColor = 0xFF000000;

private:
    cUnitRef mCurrentCamera;
    static sCamera* mpInstance;
    Viewport mViewports[VIEWPORT_NUM];
    Assignment mAssignments[ASSIGNMENT_MAX] = {};
    u32 mAssignmentNum = 0;
};
