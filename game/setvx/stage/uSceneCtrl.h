#pragma once
// nVX::uSceneCtrl: the unit through which a timeline drives the VX stage,
// as nQK::uSceneCtrl drives the QK one. Scheduler files create it from a
// unit track and write its properties every frame; each property reads or
// writes the live state of the stage at that moment: the layout camera of
// the controller's scene (mCamera), up to four characters (mCharacter), a
// game flag, and four events handed back to the GUI that plays the
// timeline. The set has no ornament, background-fader, field-of-view or
// demo-pause relays.
#include "app/unit/cUnitRef.h"
#include "game/unit/SceneCtrlParts.h"
#include "game/unit/uAppUnit.h"

namespace nVX {

class uCharacter;
class uScene;
class uAppLayout;

class uSceneCtrl : public uAppUnit, public SceneCtrlParts {
    KX_DECLARE_CLASS(uSceneCtrl)

public:
    static constexpr u32 CAMERA_NUM = 2;
    static constexpr u32 CHARACTER_NUM = 4;

    // Both camera relays drive the layout camera of the controller's scene.
    class cCamera : public KxObject {
        KX_DECLARE_CLASS(cCamera)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        u32 getMotionNo() const;
        // A cut other than -1 puts the layout camera on it at frame 0.
        void setMotionNo(u32 motion);
        f32 getMotionFrame() const;
        void setMotionFrame(f32 frame);
        f32 getMotionSpeed() const;
        void setMotionSpeed(f32 speed);
        f32 getNearPlane() const;
        void setNearPlane(f32 plane);

        uSceneCtrl* mpOwner = nullptr;

    private:
        uAppLayout* layout() const;
    };

    class cCharacter : public KxObject {
        KX_DECLARE_CLASS(cCharacter)

    public:
        static constexpr u32 SE_TYPE = 2;
        static constexpr u32 NO_SE = 0xFFFFFFFF;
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
        // The action with the relay's sound, BGM, quake and flash enables.
        void setActionNo(u32 action);
        void setActionNoDirect(u32 action);
        bool getVisible() const;
        void setVisible(bool visible);
        bool getTalking() const;
        void setTalking(bool talking);

        uSceneCtrl* mpOwner = nullptr;
        s32 mCharacter = 1;
        bool mSeEnable = false;
        bool mBgmStopEnable = false;
        bool mQuakeEnable = false;
        bool mFlashEnable = false;
        u32 mSeType = SE_TYPE;
        u32 mSeNo = NO_SE;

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

    uSceneCtrl();
    ~uSceneCtrl() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Runs setup when the unit becomes alive.
    void init() override;
    // Takes the first scene on move line 5 when none was found at construction.
    virtual void setup();

    // The character of an id: the running scenario's scene's (after its
    // aliases), else the first on move lines 8 and 9.
    static uCharacter* getCharacter(s32 id);
    uScene* getScene() const;
    void setScene(uScene* scene);

    cCamera mCamera[CAMERA_NUM];
    cCharacter mCharacter[CHARACTER_NUM];
    cBG mBG[1];

private:
    cUnitRef mpScene;
};

}  // namespace nVX
