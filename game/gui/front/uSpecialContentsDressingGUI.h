#pragma once
// uSpecialContentsDressingGUI (GUI id 62): the changing room. Three panels
// list three QK characters; the cursor panel's character is shown as a live
// model rendered into a texture of the layout, and each character switches
// between its normal and its alternate costume. The choice lives in bits
// 0-2 of the costume-change flag word, which the story's costume maps read
// (game/app/DressCharacterIds.h). The screen reads no input: the extras
// area calls its operations.
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/front/TitleGUIParts.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjChildAnimationRoot;
class cGUIObjMessage;
class cGUIObjTexture;
class rScheduler;
class uScheduler;
class uScreenSpace;

namespace nQK {
class uCharacter;
}

class uSpecialContentsDressingGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSpecialContentsDressingGUI)

public:
    static constexpr const char* LAYOUT = nGameGUILayout::EXTRA_DRESSING;
    static constexpr const char* MESSAGES = "msgCommon\\special_contents_dressing_jpn";
    static constexpr const char* PREVIEW_TEXTURE = "UI\\4_menu\\43_extra\\tex\\extra_preview_changing";
    static constexpr s32 PANEL_NUM = 3;
    static constexpr u32 CHILD_ROOT_ID = 27;
    static constexpr u32 SEQ_ALTERNATE = 1000000;
    static constexpr u32 SEQ_NORMAL_COSTUME = 1000001;
    static constexpr u32 PREVIEW_CLEAR_COLOR = 0x22292F;
    static constexpr u32 DRAW_PRIORITY = 10;

    // One character panel.
    struct Panel {
        cGUIInstAnimation* mpPanel = nullptr;
        cGUIObjChildAnimationRoot* mpChildRoot = nullptr;
        cGUIObjMessage* mpName = nullptr;
        cGUIObjMessage* mpText1 = nullptr;
        cGUIObjMessage* mpText2 = nullptr;
        bool mAlternate = false;
    };
    // Where a panel's character stands in the preview.
    struct Placement {
        KxVector4 mAngle;
        KxVector4 mPosition;
    };

    // The characters by panel: normal and alternate ids.
    static constexpr u32 NORMAL_IDS[PANEL_NUM] = {1, 3, 2};
    static constexpr u32 ALTERNATE_IDS[PANEL_NUM] = {138, 143, 141};
    // The timeline of a character id ("" for one outside the table).
    static const char* motionPathOf(u32 characterId);

    uSpecialContentsDressingGUI();
    ~uSpecialContentsDressingGUI() override;
    void init() override;
    void move() override;
    void requestDelete() override;
    void setInstanceSequence(cGUIInstance* instance, u32 sequenceId) override;

    // ---- The area's calls ----
    void open();
    void showList();
    bool isIdle();
    void refresh();
    void setPanelSequence(s32 panel, u32 sequence);
    void applyPanelCostume(s32 panel);
    bool moveNext();
    bool movePrev();
    bool moveTo(s32 panel);
    void applySelection();
    void toggleCostume();
    void showMarkIcon();
    bool hitTestPanel(s32 panel, const KxVector2& point);
    void hideList();
    void close();
    void refreshTexts();
    void clearTexts();
    void requestCharacter();
    bool isLoaded() const;
    void loadMotion();
    void createCharacter();
    void releaseCharacter();
    // The preview's display bit; without its texture the preview stays
    // hidden, as it would draw over the screen's own picture.
    void setPreviewShown(bool shown);
    // The current flow step is 4 or 5.
    bool isFlowBusy() { return appGuiIsFlowBusy(this); }

    u32 getRoutine() const { return mRno & 0xFFu; }
    u32 getCharacterId() const { return mCharacterId; }
    u8 getShownIndex() const { return mShownIndex; }
    u8 getCursor() const { return mCursor; }
    const Panel& getPanel(s32 panel) const { return mPanels[panel]; }
    nQK::uCharacter* getCharacter() const;
    uScheduler* getTimeline() const;
    uScreenSpace* getPreview() const;
    // The character plate's picture of the preview texture.
    cGUIObject* previewPicture();
    rScheduler* getTimelineResource() const { return mpTimelineResource; }
    const char* getLoadedMotionPath() const { return mMotionPath; }
    cGUIObjTexture* getMarkIcon(s32 panel) const { return mpMarkIcons[panel]; }

    KxVector4 mEye{0.0f, 115.0f, 930.0f, 0.0f};
    KxVector4 mTarget{0.0f, 115.0f, 0.0f, 0.0f};
    f32 mFov = 5.0f;
    f32 mAspect = 1.7777780f;
    Placement mPlacements[PANEL_NUM] = {{{0.0f, 0.0f, -0.017647f, 0.0f}, {-142.0f, 66.0f, -2180.0f, 0.0f}},
                                        {{0.0f, -0.0f, -0.017647f, 0.0f}, {-141.0f, 76.0f, -2180.0f, 0.0f}},
                                        {{0.0f, 0.05294f, -0.017647f, 0.0f}, {-148.0f, 65.0f, -2326.0f, 0.0f}}};
    u32 mClearColor = PREVIEW_CLEAR_COLOR;
    f32 mRibbonIconX = -110.0f;
    f32 mHeldFrame = 34.0f;

private:
    void loadMessages();
    void bindPanels();
    void bindOthers();
    void makeUnits();
    void applyChildSequence(const Panel& panel);
    void resetPanelAnimations();
    void layoutRibbonIcon();
    void killCharacter();
    void hideScreen();
    void holdPose();
    void place(nQK::uCharacter& character, s32 panel);
    static bool costumeBit(s32 panel);
    static void setCostumeBit(s32 panel, bool on);
    // The archive of the character id's row of the costume table ("" none).
    const char* archiveOf(u32 characterId) const;
    const char* modelPathOf(u32 characterId) const;

    Panel mPanels[PANEL_NUM];
    cGUIMessageFile mMessages;
    rScheduler* mpTimelineResource = nullptr;
    cGUIInstNull* mpRoot = nullptr;
    cGUIInstAnimation* mpTopRibbon = nullptr;
    cGUIObjMessage* mpTopCaption = nullptr;
    cGUIObjTexture* mpRibbonIcon = nullptr;
    cGUIObjMessage* mpHelpText = nullptr;
    cGUIInstAnimation* mpNameLists[PANEL_NUM] = {};
    cGUIObjMessage* mpNameListTexts[PANEL_NUM] = {};
    cGUIInstAnimation* mpCharacterPlate = nullptr;
    cGUIObjTexture* mpMarkIcons[PANEL_NUM] = {};
    cResource* mpPreviewTexture = nullptr;
    cUnitRef mCharacter;
    cUnitRef mTimeline;
    u32 mCharacterId = 0;
    u8 mShownIndex = 0;
    cUnitRef mPreview;
    u8 mCursor = 0;
    bool mSequencingAlternate = false;
    // Set by `close` until its flow has ended and the screen is hidden.
    bool mClosing = false;
    cButtonGuideRequest mGuide;
    char mMotionPath[PATH_SIZE] = {};
};
