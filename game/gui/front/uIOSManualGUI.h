#pragma once
// uIOSManualGUI (GUI id 74): the touch edition's illustrated manual as a
// shell: its seven genre panels, two arrows, three pictures and the page
// number are bound and shown as the layout has them; no input drives it.
// cIOSManualParam holds the manual's page lists by genre.
#include "core/container/KxArray.h"
#include "game/gui/front/TitleGUIParts.h"

class cGUIObjTexture;

class uIOSManualGUI : public uAppGUI {
    KX_DECLARE_CLASS(uIOSManualGUI)

public:
    static constexpr const char* LAYOUT = "UI\\6_i\\63_manual\\mobile_manual";
    static constexpr u32 PANEL_NUM = 7;
    static constexpr u32 IMAGE_NUM = 3;
    static constexpr u32 DRAW_PRIORITY = 401;
    static const char* const PANEL_NAMES[PANEL_NUM];
    // Object ids of the pictures and the layout textures they show.
    static const u32 IMAGE_IDS[IMAGE_NUM];
    static const u32 IMAGE_TEXTURES[IMAGE_NUM];

    class cPanel : public KxObject {
        KX_DECLARE_CLASS(cPanel)

    public:
        cGUIInstance* mpInstance = nullptr;
    };
    class cArrow : public KxObject {
        KX_DECLARE_CLASS(cArrow)

    public:
        cGUIInstance* mpInstance = nullptr;
        u32 mValue = 0;
    };
    class cImage : public KxObject {
        KX_DECLARE_CLASS(cImage)

    public:
        cGUIObjTexture* mpTexture = nullptr;
    };

    using Routine = void (*)(uIOSManualGUI& gui);

    uIOSManualGUI();
    void init() override;
    void move() override;
    // Closes the back button while it is busy, then the usual request.
    void requestDelete() override;

    const cPanel& getPanel(u32 index) const { return mPanels[index]; }
    const cImage& getImage(u32 index) const { return mImages[index]; }

    Routine mpRoutine = nullptr;
    bool mFlag = false;
    f32 mValue = 0.2f;

private:
    cGUIInstance* mpTitle = nullptr;
    cGUIInstance* mpGenre = nullptr;
    cPanel mPanels[PANEL_NUM];
    cArrow mArrows[2];
    cImage mImages[IMAGE_NUM];
    cGUIInstance* mpPageNo = nullptr;
};

class cIOSManualParam : public KxObject {
    KX_DECLARE_CLASS(cIOSManualParam)

public:
    void buildPropertyList(KxPropertyList& list) override;

    KxArray mBasic;
    KxArray mCourt;
    KxArray mDetective;
    KxArray mOptions;
    KxArray mRights;
};
