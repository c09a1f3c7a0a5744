#pragma once
// The small screens beside the main flow. Only aScrnThanks is entered in the
// normal flow (at the end of a story) and passes straight on to the
// launcher; the others are reached through the area manager's debug actions
// and stay until another area is asked for:
// - aScrnDLC, aScrnDLCPurchase: the add-on screens; their archive is asked
//   for and the area starts without waiting for it.
// - aScrnLoad: a placeholder load screen; aScrnMystery: a message screen.
// - aScrnSystemMain: loads a saved game directly, over a black plane.
// - aGrid, aGridQK, aGridVX: the stage of an episode set over a neutral grey
//   background.
// Each keeps a step and a sub-step byte where it has steps.
#include "app/unit/cUnitRef.h"
#include "game/app/area/HostAreas.h"
#include "game/gui/framework/uAppGUI.h"

class cResource;
class uImagePlaneFilter;

class aScrnThanks : public aAppArea {
    KX_DECLARE_CLASS(aScrnThanks)

public:
    // The thank-you GUIs; nothing in the program creates them but their
    // class records. Each plays its layout from its set-up.
    class uThankMainGUI : public uAppGUI {
        KX_DECLARE_CLASS(uThankMainGUI)

    public:
        static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\trial_thank_main";
        uThankMainGUI() : uAppGUI(LAYOUT) {}
        ~uThankMainGUI() override = default;
        void init() override;
        u32 mKind = 0xFFFFFFFFu;
    };
    class uThankSubGUI : public uAppGUI {
        KX_DECLARE_CLASS(uThankSubGUI)

    public:
        static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\trial_thank";
        uThankSubGUI() : uAppGUI(LAYOUT) {}
        ~uThankSubGUI() override = default;
        void init() override;
        u32 mKind = 0xFFFFFFFFu;
    };

    // The launcher follows at the end of the first update.
    void update() override;
};

// What the minor screens with steps share.
class cMinorStepArea : public aAppArea {
public:
    u8 getStep() const { return mStep; }
    u8 getSubStep() const { return mSubStep; }

protected:
    explicit cMinorStepArea(u8 step) : mStep(step) {}
    u8 mStep;
    u8 mSubStep = 0;
};

// The add-on screens' loading: the base's, then the screen's archive asked
// for on the area list, and the start without waiting for it.
class cAddOnArchiveArea : public cMinorStepArea {
public:
    bool loadStep() override;

protected:
    using cMinorStepArea::cMinorStepArea;
    virtual const char* archive() const = 0;
    virtual bool inBackground() const { return true; }
};

class aScrnDLC : public cAddOnArchiveArea {
    KX_DECLARE_CLASS(aScrnDLC)

public:
    static constexpr const char* ARCHIVE = "archive\\extra";
    aScrnDLC() : cAddOnArchiveArea(3) {}
    void enter() override;
    bool resetsSound() override { return false; }

protected:
    const char* archive() const override { return ARCHIVE; }
};

class aScrnDLCPurchase : public cAddOnArchiveArea {
    KX_DECLARE_CLASS(aScrnDLCPurchase)

public:
    static constexpr const char* ARCHIVE = "archive\\dlc_jpn";
    aScrnDLCPurchase() : cAddOnArchiveArea(3) {}
    void enter() override;
    bool resetsSound() override { return false; }

protected:
    const char* archive() const override { return ARCHIVE; }
};

class aScrnLoad : public cMinorStepArea {
    KX_DECLARE_CLASS(aScrnLoad)

public:
    aScrnLoad() : cMinorStepArea(0) {}
    void enter() override;
    void update() override;
};

class aScrnMystery : public cAddOnArchiveArea {
    KX_DECLARE_CLASS(aScrnMystery)

public:
    static constexpr const char* ARCHIVE = "archive\\msg_6_jpn";
    aScrnMystery() : cAddOnArchiveArea(4) {}
    void enter() override;

protected:
    const char* archive() const override { return ARCHIVE; }
    bool inBackground() const override { return false; }
};

class aScrnSystemMain : public cMinorStepArea {
    KX_DECLARE_CLASS(aScrnSystemMain)

public:
    static constexpr const char* PLANE_TEXTURE = "system\\texture\\NullWhite";
    aScrnSystemMain() : cMinorStepArea(3) {}
    // Asks its plane to delete itself.
    ~aScrnSystemMain() override;
    void enter() override;
    void update() override;

    uImagePlaneFilter* getPlane() const;

private:
    cUnitRef mpPlane;
};

class aGrid : public aAppArea {
    KX_DECLARE_CLASS(aGrid)

public:
    static constexpr u32 GRID_BACKGROUND = 0xFF404040u;
    static constexpr u32 BLACK_BACKGROUND = 0xFF000000u;
    void enter() override;
    void leave() override;
};

class aGridQK : public aGrid {
    KX_DECLARE_CLASS(aGridQK)

public:
    static constexpr const char* SE_REQUEST = "sound\\se\\qk_se_cmn\\qk_se_cmn_jpn";
    // Releases the sound request it keeps.
    ~aGridQK() override;
    void enter() override;
    KxDTI* getParentArea() override { return &aQKInGame::DTI; }

    cResource* getSoundRequest() const { return mpSoundRequest; }

private:
    cResource* mpSoundRequest = nullptr;
    u8 mState = 0;
};

class aGridVX : public aGrid {
    KX_DECLARE_CLASS(aGridVX)

public:
    KxDTI* getParentArea() override { return &aVXInGame::DTI; }
};
