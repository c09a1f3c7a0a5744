#pragma once
// uNextIconGUI: the icon at the message window's corner that asks for the
// next page (mode 0, with the arrows of a testimony), a plain icon (mode 1)
// and the demo icon that follows the last typed character (mode 2). Made by
// its window, which writes its alpha every frame and saves its 8-byte
// record (alpha, mode).
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIObject;

class uNextIconGUI : public uAppGUI {
    KX_DECLARE_CLASS(uNextIconGUI)

public:
    static constexpr u32 RECORD_BYTES = 8;
    enum Mode : s32 { MODE_PAGE = 0, MODE_PLAIN = 1, MODE_DEMO = 2 };

    // What the demo icon's place is computed from: the characters of the
    // first two lines of the current page and their x positions (null
    // entries give no position), the shown count, the text object's place
    // and character size, the viewport size and the ruby settings.
    struct DemoText {
        u32 mLineCount[2] = {};
        const f32* mLineX[2] = {};
        u32 mShown = 0;
        f32 mPosX = 0.0f;
        f32 mPosY = 0.0f;
        f32 mCharWidth = 0.0f;
        f32 mCharHeight = 0.0f;
        f32 mViewWidth = 0.0f;
        f32 mViewHeight = 0.0f;
        f32 mRubyRatio = 0.0f;
        f32 mRubyLineSpace = 0.0f;
    };
    // The demo icon's place; `twoLines` tells whether the text runs on.
    static void demoPosition(const DemoText& text, f32& x, f32& y, bool& twoLines);

    explicit uNextIconGUI(s32 variant = 0);
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    // The GUI layer's update: updateLayout.
    void update() override;
    // uGUI's update, then the icon's layout by mode.
    void updateLayout();
    void draw(cDraw& draw) override;

    void storeState(u8* record) const;
    // A mode outside 0-2 restores 0; an alpha outside 0..1 is clamped (not
    // finite: 0).
    void restoreState(const u8* record);

    u8 mStatementThreshold = 11;
    s32 mVariant = 0;
    s32 mMode = MODE_PAGE;
    cGUIObject* mpObjScale = nullptr;
    cGUIInstAnimation* mpInstAnim = nullptr;
    f32 mAlpha = 0.0f;
    cGUIObject* mpObjDemoOffset = nullptr;
    cGUIInstAnimation* mpInstDemo = nullptr;
    f32 mTestY = 0.0f;

private:
    void updatePageSequence();
    void layoutPage();
    void layoutDemo();
    void applyAlpha();
    void handIconFrame();
};
