#pragma once
// sAppCamera: the game's camera system. It owns the default camera, the
// game's motion camera and the top, bottom and voice-model GUI cameras, and
// decides what the first four viewports show: viewport 0 the upper-screen
// GUI, viewports 1 and 2 the two places of the 3D scene, viewport 3 the
// stage camera. It also keeps the switches other parts read (the shortest
// turn of eye-yaw moves, the screen layout, the stage-on-top switch).
#include "app/unit/cUnitRef.h"
#include "render/camera/sCamera.h"

class uAppBottomGUICamera;
class uAppMotionCamera;
class uAppTopGUICamera;
class uAppVoiceModelGUICamera;
class uFreeCamera;

class sAppCamera : public sCamera {
    KX_DECLARE_CLASS(sAppCamera)

public:
    enum CameraMode : u32 { MODE_INITIAL = 0, MODE_MOTION = 1, MODE_RELEASED = 2, MODE_SPLIT = 3 };
    static constexpr u32 GAME_VIEWPORT_NUM = 4;
    static constexpr u32 SCREEN_FRAME_POINTS = 8;
    static constexpr const char* COMMON_CAMERA_LIST = "place\\common\\COMMON_cam_OBJ";

    sAppCamera();
    ~sAppCamera() override;
    static sAppCamera* getInstance() {
        sCamera* camera = sCamera::getInstance();
        return camera != nullptr && camera->isKindOf(&DTI) ? static_cast<sAppCamera*>(camera) : nullptr;
    }

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void updateViewports() override;

    // Creates the default, GUI and motion cameras on move line 6 and puts
    // the top GUI camera on viewport 0.
    void setupCameras();
    // Gives the motion camera the common camera list at cut 0.
    void loadCommonCameraList();
    void resetViewports();
    // The stage camera on viewports 2 and 3 (none: the default camera on all).
    void setStageCamera(cUnit* camera);
    // A second stage camera on viewport 2 alone (none: the stage camera there
    // again); a later setStageCamera drops it.
    void setAltStageCamera(cUnit* camera);

    cUnit* getStageCamera() const { return mpStageCamera.get(); }
    cUnit* getAltStageCamera() const { return mpAltStageCamera.get(); }
    cUnit* getTopGUICamera() const { return mpTopGUICamera.get(); }
    cUnit* getBottomGUICamera() const { return mpBottomGUICamera.get(); }
    cUnit* getVoiceModelGUICamera() const { return mpVoiceModelGUICamera.get(); }
    uAppMotionCamera* getMotionCamera() const;
    uFreeCamera* getDefaultCamera() const;

    void activateMotionCamera();
    void releaseMotionCamera();
    void splitStageCuts(u32 first, u32 second);
    u32 getCameraMode() const { return mCameraMode; }

    // 0 shows viewport 2 alone, 1 viewport 1 alone; other values are stored.
    void setBottomScreenMode(u32 mode);
    u32 getBottomScreenMode() const { return mBottomScreenMode; }
    // How the pointer reaches the stage; the jury hit sets 1. Stored only.
    void setPointerMode(u32 mode) { mPointerMode = mode; }
    u32 getPointerMode() const { return mPointerMode; }
    void setViewSwitch(bool on) { mViewSwitch = on; }
    // The camera switch: stored; 0 and 1 also set the first viewport flag
    // to the value and the second to its negation.
    void setCameraSwitch(u32 value) {
        mCameraSwitch = value;
        if (value > 1) return;
        mViewportFlag[0] = u8(value);
        mViewportFlag[1] = u8(value == 0 ? 1 : 0);
    }
    u32 mCameraSwitch = 0;
    u8 mViewportFlag[2] = {};
    bool getViewSwitch() const { return mViewSwitch; }
    // Viewport 0's width over 1920 and height over 1080.
    f32 getScreenScaleX() const;
    f32 getScreenScaleY() const;

    // Screen layout 2, which the master fader, the message window family
    // and the cut-in treat apart; false without the camera system.
    static constexpr u32 SCREEN_LAYOUT_TWO = 2;
    static bool inScreenLayout2() {
        const sAppCamera* camera = getInstance();
        return camera != nullptr && camera->mScreenLayout == SCREEN_LAYOUT_TWO;
    }

    // The three actions of the property list.
    void resetGUICamera();
    void toggleGUICamera();
    void swapUpperLowerCamera();

    bool mShortestTurn = false;
    // Set when a place change or an opening demo begins; the stage reads it.
    bool mPlaceChanged = false;
    bool mDraw3DSBottomGUI = true;
    u32 mScreenLayout = 3;
    bool mStageOnTop = false;
    // 1 once a place's layout camera has been made the stage camera.
    u32 mLayoutCamera = 0;
    s32 mScreenFramePoints[SCREEN_FRAME_POINTS][2] = {};
    // The QK set's movie byte, cleared once an inserted movie has ended.
    u8 mMovieByte = 0;

private:
    // Files the unit on move line 6 with the given group mask (none: the
    // default); deletes it and answers null when that fails.
    static cUnit* fileCameraUnit(cUnit* unit, const u64* mask);
    void putOnViewport(u32 index, cUnit* camera);

    cUnitRef mpDefaultCamera;
    cUnitRef mpStageCamera;
    cUnitRef mpAltStageCamera;
    cUnitRef mpTopGUICamera;
    cUnitRef mpBottomGUICamera;
    cUnitRef mpMotionCamera;
    cUnitRef mpVoiceModelGUICamera;
    bool mViewSwitch = true;
    u32 mCameraMode = MODE_INITIAL;
    u32 mBottomScreenMode = 0;
    u32 mPointerMode = 0;
    bool mLastViewportModeFlag = false;
};
