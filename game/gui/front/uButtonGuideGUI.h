#pragma once
// uButtonGuideGUI (GUI id 72): the strip along the bottom of the screen that
// shows which input does what. It builds its items from the request sAppGUI
// hands it (item 0 on the layout's template instance 19, the others on
// copies of it), filters and lays them out right to left (in one or two
// rows), follows the input device with its icons, tints one caption while
// auto-play runs, hides while a cursor rests on it or after an auto-hide
// time, and answers the pointer hit queries sAppGUI turns into clicks.
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstance;
class cGUIObject;
class cGUIObjMessage;
class cGUIObjTexture;
class rGUIMessage;

class uButtonGuideGUI : public uAppGUI {
    KX_DECLARE_CLASS(uButtonGuideGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\button_guide";
    static constexpr const char* MESSAGES_JAPANESE = "msgCommon\\Guide_jpn";
    static constexpr const char* MESSAGES_OTHER = "msgCommon\\Guide_eng";
    static constexpr u32 ITEM_NUM = cButtonGuideRequest::ITEM_NUM;
    static constexpr u32 TEMPLATE_INSTANCE = 19;
    static constexpr u32 OBJECT_CAPTION = 3;
    static constexpr u32 OBJECT_ICON = 5;
    static constexpr u32 OBJECT_HIT = 7;
    static constexpr u32 SEQ_OPEN = 2;
    static constexpr u32 SEQ_CLOSE = 3;
    static constexpr u32 START_FLOW = 1;
    static constexpr s32 DEVICE_PAD = 3;
    static constexpr s32 DEVICE_KEYBOARD = 4;
    static constexpr s32 ACTION_NUM = 61;
    static constexpr s32 ACTION_AUTO_PLAY = 48;
    static constexpr s32 ACTION_ASSIST = 56;
    static constexpr u32 DRAW_PRIORITY = 640;
    static constexpr f32 RIGHT_EDGE = 1790.0f;
    static constexpr f32 ITEM_GAP = 26.0f;
    static constexpr f32 ROW_Y = 992.0f;
    static constexpr f32 UPPER_ROW_Y = 978.0f;
    static constexpr f32 HIT_POS_Y = 53.0f;
    static constexpr f32 UPPER_HIT_POS_Y = 14.0f;
    static constexpr f32 CURSOR_HIDE_TIME = 30.0f;
    static constexpr f32 AUTO_HIDE_TIME = 180.0f;
    static constexpr u32 COLOR_DEFAULT = 0x00FFFFFF;
    static constexpr u32 COLOR_AUTO_PLAY = 0xFF53C5F9;
    static constexpr u32 COLOR_ASSIST = 0xFF5EE7CF;
    // The request values the bar reads: auto-hide, two rows, show all.
    static constexpr u32 VALUE_AUTO_HIDE = 0;
    static constexpr u32 VALUE_TWO_ROWS = 1;
    static constexpr u32 VALUE_SHOW_ALL = 2;
    enum SequenceState : s32 { SEQ_IDLE = 0, SEQ_OPENING = 1, SEQ_CLOSING = 2 };

    // One item of the bar.
    class cButtonGuideParts : public KxObject {
        KX_DECLARE_CLASS(cButtonGuideParts)

    public:
        // Hidden and cleared; the instance and its objects are kept for
        // the next request.
        void reset();
        s32 mDevice = 0;
        KxVector2 mPos;
        cGUIInstance* mpInstance = nullptr;  // not owned
        cGUIObjTexture* mpIcon = nullptr;
        cGUIObjMessage* mpCaption = nullptr;
        cGUIObject* mpHit = nullptr;
        bool mShown = false;
        s32 mSequenceState = SEQ_IDLE;
        f32 mIconRect[4] = {};
        s32 mTextureMode = 0;
        s32 mAction = -1;
        s32 mMessage = -1;
        s32 mCaptionId = -1;
        // Sizes of the icon and the caption text (width, height), measured
        // from the item's objects when it is built.
        KxVector2 mIconSize;
        KxVector2 mCaptionSize;
        u32 mCaptionColor = COLOR_DEFAULT;
    };

    uButtonGuideGUI();
    ~uButtonGuideGUI() override;
    void init() override;
    void move() override;

    // Builds the request-side items (writing the device kinds and caption
    // ids back into `request`), lays out and shows.
    void setGuide(cButtonGuideRequest& request);
    void refresh();
    void reloadCaptions();
    virtual void showBar();
    // `byCursor`: 1 when a cursor or the auto-hide timer hides the bar.
    virtual void hideBar(u8 byCursor);
    // The base switch, then the staged icon rectangle on the instance's
    // icon and every shown item's layout applied again.
    void setInstanceSequence(cGUIInstance* instance, u32 sequenceId) override;

    // The shown item under `point` and its action, or -1 and -1.
    s32 hitItem(const KxVector2& point, s32* action) const;
    s32 getItemAction(s32 index) const;
    bool isPointOnBar(const KxVector2& point) const;
    // The per-frame steps: icons after a device switch, auto-hide and cursor
    // hiding, the auto-play tint, sequence states, countdowns, pointer ready.
    void updateFrame();
    // The auto-hide and cursor steps of a frame, over the cursors that exist.
    void updateAutoHide();
    // The cursor step over given screen points.
    void hideUnderPoints(const KxVector2* points, u32 count);
    // A timed request's display ran out and the bar is hidden.
    bool isTimedOut() const { return mAutoHide && mAutoHideCountdown <= 0.0f && !mShown; }

    // The x of `count` items from their icon and caption widths, laid right
    // to left from the bar's right edge.
    static void placeRightToLeft(const f32* iconWidths, const f32* captionWidths, u32 count, f32* xs);

    // The layout's icon texture of a texture mode (0-4).
    static u32 iconTextureOf(s32 mode);

    bool isBarShown() const { return mShown; }
    bool isHiddenByCursor() const { return mHiddenByCursor != 0; }
    bool isPointerReady() const { return mPointerReady; }
    u32 getShownCount() const { return mShownCount; }
    u32 getRequestCount() const { return mRequestCount; }
    const cButtonGuideParts& getShownPart(u32 index) const { return mShownParts[index < ITEM_NUM ? index : 0]; }
    const KxVector2& getHitSize(u32 index) const { return mHitSizes[index < ITEM_NUM ? index : 0]; }
    // Replaces the measured sizes of a request-side item (for items whose
    // objects measure nothing); the next layout uses them.
    void setItemMeasure(u32 index, const KxVector2& iconSize, const KxVector2& captionSize);
    // How often a request was built (setGuide calls that got through).
    u32 getBuildCount() const { return mBuildCount; }
    rGUIMessage* getMessages() const { return mpMessages; }

private:
    void layout();
    // Device kind, texture mode and icon rectangle of a part for the current
    // input device, applied to its icon object.
    static void applyIconRule(cButtonGuideParts& part);
    // The part's objects on its instance; the instance is a copy of the
    // template made on first use for parts past the first.
    bool bindPart(u32 index, cGUIInstance* templ);
    void setCaptionText(cButtonGuideParts& part) const;
    static void measure(cButtonGuideParts& part);
    bool isKept(s32 action, s32 option) const;
    // 1 while the item's instance plays its open sequence 2, 2 while it
    // plays its close sequence 3, else 0.
    static s32 sequenceStateOf(const cButtonGuideParts& part);
    void placeItems(s32 option);
    // Position, hit object, visibility and caption tint of the shown items.
    void applyShownLayout();
    void tintCaptions(s32 option);
    bool isTintChangeQuiet() const;
    bool hitObjectContains(const cButtonGuideParts& part, u32 index, const KxVector2& point, f32 tolerance) const;
    void loadMessages();
    static bool isSpecialScene();
    static s32 assistOption();
    static bool isAutoPlayRunning();

    cGUIInstance* mpRoot = nullptr;
    u8 mHiddenByCursor = 0;
    u32 mRequestCount = 0;
    u32 mShownCount = 0;
    KxVector2 mPositions[ITEM_NUM];
    KxVector2 mHitSizes[ITEM_NUM];
    // Items moved to the upper row, and whether the hit objects take a PosY.
    u32 mMovedCount = 0;
    bool mPlaceHits = true;
    f32 mStagedRect[4] = {};
    cButtonGuideParts mRequestParts[ITEM_NUM];
    cButtonGuideParts mShownParts[ITEM_NUM];
    rGUIMessage* mpMessages = nullptr;
    f32 mCursorHideTime = CURSOR_HIDE_TIME;
    f32 mCursorCountdown = 0.0f;
    bool mShown = false;
    bool mTwoRows = false;
    bool mShowAll = false;
    bool mAutoHide = false;
    f32 mAutoHideTime = AUTO_HIDE_TIME;
    f32 mAutoHideCountdown = 0.0f;
    bool mTint = false;
    bool mTintOld = false;
    bool mPointerLatch = false;
    bool mPointerLatchOld = false;
    bool mPointerReady = false;
    s32 mInputModeSeen = -1;
    u32 mBuildCount = 0;
};
