#pragma once
// nQK::uSceneCtrl: the unit through which a timeline drives the QK stage.
// Scheduler files create it from a unit track and write its properties
// every frame; each property reads or writes the live state of the stage
// at that moment: the layout camera and the stage camera's field of view
// (mCamera), up to four characters (mCharacter), up to eight ornaments of
// the layout (mOrnaments), the background fader (mBgFader), a game flag,
// a pause of the stage's first timeline, and four events handed back to
// the GUI that plays the timeline.
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "game/unit/SceneCtrlParts.h"
#include "game/unit/uAppUnit.h"

namespace nQK {

class uCharacter;
class uOrnament;
class uScene;
class uAppLayout;

class uSceneCtrl : public uAppUnit, public SceneCtrlParts {
    KX_DECLARE_CLASS(uSceneCtrl)

public:
    static constexpr u32 CAMERA_NUM = 2;
    static constexpr u32 CHARACTER_NUM = 4;
    static constexpr u32 ORNAMENT_NUM = 8;
    static constexpr u32 EVENT_NUM = 4;
    static constexpr u32 LAYOUT_ORNAMENTS = 32;

    // Both camera relays drive the layout camera of the controller's scene.
    class cCamera : public KxObject {
        KX_DECLARE_CLASS(cCamera)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        u32 getMotionNo() const;
        void setMotionNo(u32 motion);
        f32 getMotionFrame() const;
        void setMotionFrame(f32 frame);
        f32 getMotionSpeed() const;
        void setMotionSpeed(f32 speed);
        f32 getNearPlane() const;
        void setNearPlane(f32 plane);
        f32 getDepth() const;
        void setDepth(f32 fov);
        f32 getDepthBias() const { return 1.0f; }
        void setDepthBias(f32) {}

        uSceneCtrl* mpOwner = nullptr;

    private:
        uAppLayout* layout() const;
    };

    class cCharacter : public KxObject {
        KX_DECLARE_CLASS(cCharacter)

    public:
        static constexpr s32 SE_TYPE = 2;
        void buildPropertyList(KxPropertyList& list) override;
        f32 getRotY() const;
        void setRotY(f32 degrees);
        f32 getPosX() const { return component(0); }
        f32 getPosY() const { return component(1); }
        f32 getPosZ() const { return component(2); }
        void setPosX(f32 value) { setComponent(0, value); }
        void setPosY(f32 value) { setComponent(1, value); }
        void setPosZ(f32 value) { setComponent(2, value); }
        u32 getActionNo() const;
        void setActionNo(u32 action);
        void setActionNoDirect(u32 action);
        bool getVisible() const;
        void setVisible(bool visible);
        bool getTalking() const;
        void setTalking(bool talking);
        s32 getMaterialAnimation() const;
        void setMaterialAnimation(s32 number);
        s32 getMaterialSpeed() const;
        void setMaterialSpeed(s32 speed);
        void resetScriptControl(u32 argument);
        bool getNoStart() const;
        void setNoStart(bool on);
        bool getNoReturn() const;
        void setNoReturn(bool on);
        u32 getInterpolationFrames() const;
        void setInterpolationFrames(u32 frames);

        uSceneCtrl* mpOwner = nullptr;
        s32 mCharacter = 1;
        bool mSeEnable = false;
        bool mBgmStopEnable = false;
        bool mQuakeEnable = false;
        bool mFlashEnable = false;
        s32 mSeType = SE_TYPE;
        u32 mSeNo = 0xFFFFFFFF;

    private:
        uCharacter* character() const;
        // The character of the controller's own scene.
        uCharacter* sceneCharacter() const;
        f32 component(u32 axis) const;
        void setComponent(u32 axis, f32 value);
    };

    // Registers nothing: a placeholder of the timeline format.
    class cBG : public KxObject {
        KX_DECLARE_CLASS(cBG)

    public:
        uSceneCtrl* mpOwner = nullptr;
    };

    class cOrnament : public KxObject {
        KX_DECLARE_CLASS(cOrnament)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        KxVector3 getPosition() const;
        void setPosition(KxVector3 position);
        KxVector3 getScale() const;
        void setScale(KxVector3 scale);
        f32 getTransparency() const;
        void setTransparency(f32 value);
        bool getDraw() const;
        void setDraw(bool on);

        s32 mOrnamentIndex = -1;

    private:
        uOrnament* ornament() const;
    };

    class cBGFader : public KxObject {
        KX_DECLARE_CLASS(cBGFader)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        KxVector4 getColor() const;
        void setColor(KxVector4 colour);
    };

    uSceneCtrl();
    ~uSceneCtrl() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Runs setup when the unit becomes alive.
    void init() override;
    // Takes the first scene on move line 5 when none was found at construction.
    virtual void setup();

    // The character of an id: the running scenario's scene's, else the first
    // on move lines 8 and 9.
    static uCharacter* getCharacter(s32 id);
    // Entry `index` of the ornament table of the scenario scene's layout,
    // else of the first layout on move line 5; null outside 0-31.
    static uOrnament* getOrnament(s32 index);
    uScene* getScene() const;
    void setScene(uScene* scene);
    void pauseDemo(u32 argument);

    cCamera mCamera[CAMERA_NUM];
    cCharacter mCharacter[CHARACTER_NUM];
    cBG mBG[1];
    cOrnament mOrnaments[ORNAMENT_NUM];
    cBGFader mBgFader;

private:
    cUnitRef mpScene;
};

}  // namespace nQK
