#pragma once
// uSpecialContentsMedalGUI (GUI id 58): the 30 medals of the extras as a
// grid of 6 columns by 5 rows, the medal under the cursor shown large with
// its name and description. Locked medals show their locked colours, medals
// earned since last looked at carry a new mark, medals 23 and 29 keep their
// texts secret until earned, and five medals open a progress window listing
// their sub-goals with check marks. The screen runs itself on its routine
// word; the extras area starts it (routine 1) and waits for routine 5.
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/front/TitleGUIParts.h"
#include "game/gui/subpanel/cScrollGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjChildAnimationRoot;
class cGUIObjColorAdjust;
class cGUIObjMessage;
class cGUIObjTexture;

// The sub-goal lists of the medals that count sub-goals.
namespace nMedalProgress {
struct List {
    s32 medal;
    u32 count;
    s32 firstMessage;
    s32 firstBit;
};
inline constexpr u32 MAX_ITEMS = 8;
// The list of `medal`; count 0 and first message -1 for a medal without one.
List listOf(s32 medal);
inline bool hasList(s32 medal) { return listOf(medal).count > 0; }
}  // namespace nMedalProgress

class uSpecialContentsMedalGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSpecialContentsMedalGUI)

public:
    static constexpr const char* LAYOUT = nGameGUILayout::EXTRA_MEDAL;
    static constexpr const char* MESSAGES = "msgCommon\\special_contents_medal_jpn";
    static constexpr s32 MEDAL_NUM = 30;
    static constexpr s32 COLUMN_NUM = 6;
    static constexpr u32 FIRST_ICON_TEXTURE = 7;
    static constexpr s32 SECRET_NAME = 31;
    static constexpr s32 SECRET_DESCRIPTION = 62;
    static constexpr s32 DESCRIPTION_BASE = 32;
    static constexpr u32 RIBBON_ICON_FRAME = 3;
    enum Routine : u32 { IDLE = 0, START = 1, RUNNING = 2, CLOSING = 3, PROGRESS = 4, FINISHED = 5 };

    // One grid icon.
    class cMedalIcon : public KxObject {
        KX_DECLARE_CLASS(cMedalIcon)

    public:
        void bind(uAppGUI& gui, cGUIInstAnimation* instance, u32 medal);
        // The instance switched to `sequence`, the new mark kept on its frame.
        void playSequence(u32 sequence);
        void showNewMark(bool shown);

        cGUIInstAnimation* mpInstance = nullptr;
        cGUIObjColorAdjust* mpIconColour = nullptr;
        cGUIObjColorAdjust* mpFrameColour = nullptr;
        cGUIObjTexture* mpIcon = nullptr;
        cGUIObjChildAnimationRoot* mpNewMark = nullptr;
        u32 mMedal = 0;
    };

    // The large medal with its name and description.
    class cBigMedal : public KxObject {
        KX_DECLARE_CLASS(cBigMedal)

    public:
        void bind(uAppGUI& gui, cGUIInstAnimation* instance);
        void setTexts(const cGUIMessageFile& messages, s32 medal);
        void setMedal(s32 medal);
        void clearTexts();

        cGUIInstAnimation* mpInstance = nullptr;
        cGUIObjMessage* mpName = nullptr;
        cGUIObjMessage* mpDescription = nullptr;
        cGUIObjTexture* mpIcon = nullptr;
        cGUIObjColorAdjust* mpIconColour = nullptr;
        cGUIObjColorAdjust* mpFrameColour = nullptr;
    };

    class cTopRibbon : public KxObject {
        KX_DECLARE_CLASS(cTopRibbon)

    public:
        cGUIInstAnimation* mpInstance = nullptr;
        cGUIObjMessage* mpCaption = nullptr;
        cGUIObjTexture* mpIcon = nullptr;
    };

    // One line of the progress window.
    class cProgressBox : public KxObject {
        KX_DECLARE_CLASS(cProgressBox)

    public:
        void clear();
        cGUIInstAnimation* mpInstance = nullptr;
        cGUIObjMessage* mpText = nullptr;
        cGUIObjTexture* mpCheckMark = nullptr;
    };

    // The progress window's scroll bar: a plain scroll bar.
    class cProgressScroll : public cScrollGUI {
        KX_DECLARE_CLASS(cProgressScroll)

    public:
        void onBind() override {}
        void onReset() override {}
        void onUpdate() override {}
    };

    // The sub-goal list of one medal, five lines at a time.
    class cProgressWindow : public KxObject {
        KX_DECLARE_CLASS(cProgressWindow)

    public:
        static constexpr s32 LINE_NUM = 7;
        static constexpr u32 VISIBLE_LINES = 5;
        static constexpr f32 SCROLL_TRACK = 260.0f;
        static constexpr f32 SCROLL_FRAMES = 5.0f;
        enum State : s32 { STATE_NONE = 0, STATE_OPENING = 1, STATE_IDLE = 2, STATE_SCROLLING = 3, STATE_CLOSING = 4,
                           STATE_CLOSED = 5 };
        enum Sequence : u32 {
            SEQ_UP_MIDDLE = 1000020, SEQ_UP_TOP = 1000018, SEQ_UP_BOTTOM = 1000017,
            SEQ_DOWN_MIDDLE = 1000019, SEQ_DOWN_TOP = 1000015, SEQ_DOWN_BOTTOM = 1000016
        };

        void bind(uAppGUI& gui);
        void reset();
        void setMedal(s32 medal);
        void open();
        void update();
        void lateUpdate();
        void fillTexts();
        void refreshChecks();
        bool isClosed() const { return mState == STATE_CLOSED; }
        // The sub-goal line `line` (0-6) shows.
        u32 itemOfLine(s32 line) const;

        cGUIInstAnimation* mpWindow = nullptr;
        cGUIInstAnimation* mpBackdrop = nullptr;
        cProgressBox mLines[LINE_NUM];
        cProgressScroll mScroll;
        cGUIMessageFile mMessages;
        s32 mTop = 0;
        s32 mDirection = 0;
        u32 mCount = 0;
        s32 mItemMessages[nMedalProgress::MAX_ITEMS] = {-1, -1, -1, -1, -1, -1, -1, -1};
        bool mDone[nMedalProgress::MAX_ITEMS] = {};
        s32 mState = STATE_NONE;
        s32 mSubStep = 0;

    private:
        void setState(s32 state) {
            mState = state;
            mSubStep = 0;
        }
        void playAll(u32 sequence);
        void playLines(s32 first, s32 last, u32 sequence);
        bool isEveryLineFinished() const;
        void input();
        bool scrollUp(bool heldRepeat);
        bool scrollDown(bool heldRepeat);
    };

    uSpecialContentsMedalGUI();
    void init() override;
    void move() override;
    void update() override;

    bool isFinished() const { return getRoutine() == FINISHED; }
    void select(s32 medal);
    void leaveCursor();
    void openProgress();
    void refreshAll();

    u32 getRoutine() const { return mRno & 0xFFu; }
    u32 getStep() const { return (mRno >> 8) & 0xFFu; }
    void setRoutine(u32 routine) { mRno = routine & 0xFFu; }
    s32 getCursor() const { return mCursor; }
    bool hasSubGoals() const { return mHasSubGoals; }
    const cMedalIcon& getIcon(s32 medal) const { return mIcons[medal]; }
    const cBigMedal& getBigMedal() const { return mBigMedal; }
    cProgressWindow& getProgressWindow() { return mProgress; }
    const cButtonGuideRequest& getGuide(bool withSubGoals) const { return withSubGoals ? mGuideSubGoals : mGuideBack; }

    // The grid moves: up and down wrap between the top and bottom rows,
    // left and right within a row.
    static s32 above(s32 n) { return n < COLUMN_NUM ? n + MEDAL_NUM - COLUMN_NUM : n - COLUMN_NUM; }
    static s32 below(s32 n) { return n >= MEDAL_NUM - COLUMN_NUM ? n - (MEDAL_NUM - COLUMN_NUM) : n + COLUMN_NUM; }
    static s32 leftOf(s32 n) { return n % COLUMN_NUM == 0 ? n + COLUMN_NUM - 1 : n - 1; }
    static s32 rightOf(s32 n) { return n % COLUMN_NUM == COLUMN_NUM - 1 ? n - (COLUMN_NUM - 1) : n + 1; }
    // The messages the large medal shows: medals 23 and 29 keep theirs
    // secret until earned.
    static s32 nameMessageOf(s32 medal, bool earned) { return isSecret(medal, earned) ? SECRET_NAME : medal + 1; }
    static s32 descriptionMessageOf(s32 medal, bool earned) {
        return isSecret(medal, earned) ? SECRET_DESCRIPTION : medal + DESCRIPTION_BASE;
    }
    static bool isSecret(s32 medal, bool earned) { return (medal == 23 || medal == 29) && !earned; }

private:
    void setStep(u32 step) { mRno = (mRno & 0xFFu) | (step & 0xFFu) << 8; }
    void opening();
    void input();
    bool inputButtons();
    void inputPointer();
    void closing();
    void progress();
    void moveTo(s32 medal);
    void setGuide(bool withSubGoals);
    void enterFlow(u32 id);
    bool isFlowAt(s32 id);
    static void showGroup(cGUIInstNull* group, bool shown);

    cGUIInstNull* mpRoot = nullptr;
    cGUIInstNull* mpGrid = nullptr;
    cGUIInstNull* mpProgressGroup = nullptr;
    cMedalIcon mIcons[MEDAL_NUM];
    cBigMedal mBigMedal;
    cGUIInstAnimation* mpBackground = nullptr;
    cTopRibbon mTopRibbon;
    cProgressWindow mProgress;
    cButtonGuideRequest mGuideBack;
    cButtonGuideRequest mGuideSubGoals;
    cGUIMessageFile mMessages;
    s32 mCursor = 0;
    bool mHasSubGoals = false;
    bool mFlowMissing = false;
    cTouchCtrl mTouch;
};
