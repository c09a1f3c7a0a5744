#pragma once
// uTopViewIconGUI: up to four marker icons over the top view (GUI 77), put
// at the screen points the point-out control decides, in one of two looks.
// The GUI's display bit shows or hides the whole set; the placed count stays.
#include "core/math/KxVector.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstNull;
class cGUIObjTexture;

class uTopViewIconGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTopViewIconGUI)

public:
    static constexpr const char* LAYOUT = "UI\\2_doc\\24_demo\\demo5_01_00";
    static constexpr u32 RECORD_BYTES = 44;
    static constexpr s32 ICON_NUM = 4;
    static constexpr u32 PRIORITY = 1;
    // Layout units per screen: a viewport of this size places 1:1.
    static constexpr f32 LAYOUT_WIDTH = 1920.0f;
    static constexpr f32 LAYOUT_HEIGHT = 1080.0f;

    // One icon: the layout's "i_demo" instance (or a copy of it) and its
    // texture object "icon", whose rectangle picks the look.
    class cIcon : public KxObject {
        KX_DECLARE_CLASS(cIcon)

    public:
        enum Look : s32 { LOOK_A = 0, LOOK_B = 1 };
        void bind(uAppGUI& gui, cGUIInstance* instance);
        // Looks other than A and B are kept but leave the rectangle.
        void setLook(s32 look);
        void setVisible(bool on);
        bool isVisible() const;

        f32 mScale = 1.2f;
        KxVector4 mLookA{0.0f, 836.0f, 64.0f, 964.0f};
        KxVector4 mLookB{64.0f, 836.0f, 128.0f, 964.0f};
        cGUIInstNull* mpInst = nullptr;
        cGUIObjTexture* mpObj = nullptr;
        s32 mLook = LOOK_A;
    };

    uTopViewIconGUI();
    ~uTopViewIconGUI() override;
    void init() override;

    // The next icon at the screen pixel (x, y) in `look`, while fewer than
    // four are placed; shown only while the set is.
    void addIcon(s32 x, s32 y, s32 look);
    void showIcons();
    void hideIcons();
    void resetIcons();
    s32 getIconCount() const { return mIconNum; }
    const cIcon& getIcon(s32 index) const { return mIcon[index >= 0 && index < ICON_NUM ? index : 0]; }

    void storeToSave(u8* record) const;
    // A count outside 0-4 loads as none placed. A record that arrives
    // before the set-up (the GUI reopened by the same load) waits for it.
    void loadFromSave(const u8* record);

    cIcon mIcon[ICON_NUM];
    s32 mIconNum = 0;

private:
    void showPlaced(bool on);
    void applyRecord(const u8* record);
    bool mSetUp = false;
    bool mRecordPending = false;
    u8 mPendingRecord[RECORD_BYTES] = {};
};
