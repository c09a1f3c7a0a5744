#pragma once
// sCamera: the camera system. It owns the eight camera viewports; each ties a
// camera unit to a rectangle of a display or of a scene texture, a sort
// priority and up to three sub-scene viewports drawn into extra scene targets
// of the same frame. Once a frame it computes every viewport's region,
// matrices and frustum; while the frame is recorded it draws the viewports of
// each display and clears what no viewport covers.
#include "app/unit/cSystem.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxRect.h"

class cDraw;
class cResource;
class rSceneTexture;
class uCamera;
namespace nDraw {
class Scene;
}

class sCamera : public cSystem {
    KX_DECLARE_CLASS(sCamera)

public:
    static constexpr u32 VIEWPORT_NUM = 8;
    static constexpr u32 SUB_SCENE_SLOTS = 3;
    static constexpr u32 SUB_SCENE_PRIORITY_MASK = 0x7FFFFFF;
    static constexpr u32 BLANK_LIST_SIZE = 32;
    static constexpr f32 DEFAULT_TARGET_DISTANCE = 100.0f;

    // How a viewport's region follows its base rectangle (mMode).
    enum Mode : u8 {
        MODE_FULL = 0,
        MODE_REGION = 1,
        MODE_UPPER = 2,
        MODE_LOWER = 3,
        MODE_LEFT = 4,
        MODE_RIGHT = 5,
        MODE_UPPER_LEFT = 6,
        MODE_LOWER_LEFT = 7,
        MODE_UPPER_RIGHT = 8,
        MODE_LOWER_RIGHT = 9,
        MODE_VIRTUAL = 10,
    };

    class Viewport : public KxObject {
        KX_DECLARE_CLASS(Viewport)

    public:
        Viewport();
        ~Viewport() override;

        void buildPropertyList(KxPropertyList& list) override;

        // Hands the viewport's camera to a draw context; false when the
        // viewport is not visible.
        bool setupCamera(cDraw& context);
        // mRegion from mMode and the base rectangle.
        void updateRegion();
        // mFrustum from the camera's planes and mView, mProjection.
        void updateFrustum();

        uCamera* getCamera() const;
        void setCamera(uCamera* camera);
        void setSceneTexture(rSceneTexture* texture);
        rSceneTexture* getSceneTexture() const { return mpSceneTexture; }
        u32 getSubScenePriority() const { return mSubScenePriority; }
        void setSubScenePriority(u32 priority) { mSubScenePriority = priority & SUB_SCENE_PRIORITY_MASK; }
        KxRect getRegionValue() const { return mSubScene ? mSubSceneRegion : mRegion; }
        void setRegionValue(KxRect region) { (mSubScene ? mSubSceneRegion : mRegion) = region; }

        bool mSubScene = false;
        u8 mSubSceneViewport[SUB_SCENE_SLOTS] = {255, 255, 255};
        u8 mSubScenePass = 23;
        KxRect mSubSceneRegion{};
        u32 mSubSceneClearColor = 0xFF000000;
        bool mSubSceneZClear = true;
        cUnitRef mpTestCamera;
        bool mVisible = false;
        u8 mNo = 0;
        u8 mPriority = 0;
        u8 mMode = MODE_FULL;
        u8 mDisplay = 0;
        KxRect mRegion{};
        // Inside a plane when n·p + d >= 0.
        KxVector4 mFrustum[6] = {};
        KxMatrix44 mView = KxMatrix44::identity();
        KxMatrix44 mProjection = KxMatrix44::identity();
        KxMatrix44 mPrevView = KxMatrix44::identity();
        KxMatrix44 mPrevProjection = KxMatrix44::identity();

    private:
        friend class sCamera;
        KxRect baseRect() const;
        void applySubSceneRegion(const KxRect& base);
        void writePreviousCameraBlock(cDraw& context) const;
        KxObject* getCameraValue() const;
        void setCameraValue(KxObject* camera);
        cResource* getSceneTextureValue() const;
        void setSceneTextureValue(cResource* texture);

        sCamera* mpOwner = nullptr;
        cUnitRef mpCamera;
        rSceneTexture* mpSceneTexture = nullptr;
        u32 mSubScenePriority = SUB_SCENE_PRIORITY_MASK;
        // Kept for a region of zero width or height.
        f32 mLastAspect = 1.0f;
        f32 mLastShift[2] = {};
    };

    sCamera();
    ~sCamera() override;
    static sCamera* getInstance() { return mpInstance; }
    // The shadow system's set-up of each viewport drawn, after the
    // viewport's camera, tone map and fog: registered by the shadow system
    // while it is the instance (null: no shadow system).
    using ViewportSetupHook = void (*)(cDraw& context);
    static void setViewportSetupHook(ViewportSetupHook hook) { mpViewportSetupHook = hook; }
    static ViewportSetupHook getViewportSetupHook() { return mpViewportSetupHook; }

    void buildPropertyList(KxPropertyList& list) override;
    // The reset phase and the per-frame step.
    void clear() override { initViewports(); }
    void update() override { updateViewports(); }

    // Hides every viewport but 0 and puts numbers, priorities, modes and
    // colours back; cameras, regions and displays stay.
    virtual void initViewports();
    // Every viewport's region, matrices and frustum, once a frame after the
    // units have moved.
    virtual void updateViewports();
    // Draws the main viewports of `display`, with their sub-scenes, into the
    // frame's `scene` (or a viewport's scene texture).
    virtual void draw(cDraw& context, nDraw::Scene* scene, u32 display);
    // Clears, with mBlankColor, every part of `rect` that no visible screen
    // viewport covers.
    void drawBlank(cDraw& context, const KxRect& rect);
    // The pieces of `rect` that no visible screen viewport covers (at most
    // `capacity`; subtraction stops when a list is full); their number.
    u32 collectBlankRects(const KxRect& rect, KxRect* out, u32 capacity) const;

    // Index parameters of 8 or more are ignored.
    void setViewportCamera(u32 index, uCamera* camera);
    void setViewportVisible(u32 index, bool visible);
    void setSubScene(u32 main, u32 slot, u32 sub, uCamera* camera, const KxRect& region, u8 pass, u32 priority,
                     u32 clearColor, bool zClear);
    // False without a camera, or when the box (minimum x, y, z, maximum
    // x, y, z) or sphere (centre, radius) lies outside a frustum plane.
    bool isAabbVisible(u32 index, const f32 (&box)[6]) const;
    bool isSphereVisible(u32 index, const f32 (&sphere)[4]) const;
    // Recomputes the frusta of the viewports that show this camera.
    void onCameraMoved(uCamera* camera);

    uCamera* getViewportCamera(u32 index) const;
    Viewport& getViewport(u32 index) { return mViewport[index]; }
    const Viewport& getViewport(u32 index) const { return mViewport[index]; }

    // One assignment of a scene's slot to a viewport, as the main system
    // makes them at start-up; kept in order (at most eight). The viewport
    // gets the assignment's camera.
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

    KxVector2 mSubPixelOffset{};
    f32 mPrevBlend = 0.0f;
    f32 mCaptureParam = 0.0f;
    KxRect mScreenRect{0, 0, 1280, 720};
    KxRect mVirtualRect{};
    u32 mBlankColor = 0xFF000000;
    u32 mBGColor = 0xFF404040;
    bool mPause = false;
    bool mSubSceneAdjust = false;
    KxSize mSubSceneAdjustBaseSize{1280, 720};

private:
    friend class Viewport;
    void updateViewport(Viewport& viewport, bool paused);
    void drawViewport(cDraw& context, nDraw::Scene* scene, u32 index);
    bool drawsOverEarlierViewport(u32 index) const;
    void drawSubScene(cDraw& context, nDraw::Scene* scene, u32 main, u32 sub);
    void openSubSceneBranch(cDraw& context, u32 sub);
    bool isPaused() const;
    void refreshScreenRect();
    KxObject* getViewportValue(u32 index) { return &mViewport[index]; }
    u32 getViewportCount() const { return VIEWPORT_NUM; }

    Viewport mViewport[VIEWPORT_NUM];
    Assignment mAssignments[ASSIGNMENT_MAX] = {};
    u32 mAssignmentNum = 0;
    static sCamera* mpInstance;
    static ViewportSetupHook mpViewportSetupHook;
};
