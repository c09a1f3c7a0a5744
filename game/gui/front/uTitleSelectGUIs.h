#pragma once
// The screens of the episode-set select area (aScrnTitleSelect), which
// reads the input and calls their operations:
// - uTitleSelectGUI (GUI id 65): the shown set's logo (set index 0 the VX
//   set, 1 the QK set), two arrows to turn to the other set, and two
//   buttons: 0 new game, 1 choose an episode. Routines: 0 constructed, 1
//   set up, 3 entering, 2 idle, 4 re-entering, 5 leaving, 6 left.
// - uTitleScenarioGUI (GUI id 23): the five episodes of the shown set;
//   routine 0 opened, 1 idle, 2 moving.
// - uTitleChapterGUI (GUI id 24): the chapters of one episode as a
//   scrolling list; routine 1 idle, 2 scrolling.
// Least forms: cursors, sets, routines, texts and the sequences of the
// layouts' instances (absent ones count as finished); the carousel turns
// its records through five slots placed where the layout has them, its
// arrows idle in step; the list's scroll animation comes with the screen's
// own work; the carousel and the list follow pointer drags (cTitleDrag.h).
#include <string>

#include "core/math/KxVector.h"
#include "game/gui/front/TitleGUIParts.h"
#include "game/gui/front/cTitleDrag.h"

class cGUIInstance;
class cGUIObject;

class uTitleSelectGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTitleSelectGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\title_top_main_jpn";
    static constexpr const char* MESSAGES = "msgCommon\\titleSelect_jpn";
    static constexpr s32 BUTTON_NUM = 2;
    enum Routine : u32 { CONSTRUCTED = 0, SET_UP = 1, IDLE = 2, ENTERING = 3, REENTERING = 4, LEAVING = 5, LEFT = 6 };
    // What hitArrows answers.
    enum Arrow : s32 { ARROW_NONE = -1, ARROW_LEFT = 0, ARROW_RIGHT = 1 };
    // The shown logo's animation speed while it leaves, and at rest.
    static constexpr f32 LEAVE_SPEED = 3.5f;
    static constexpr f32 REST_SPEED = 1.0f;

    uTitleSelectGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;

    void pushButtonGuide();
    // Each button at rest, the cursor's focused.
    void refreshPanels();
    // The cursor on `index` (lit in every case); true when it was there.
    bool setCursor(s32 index);
    bool selectAt(s32 index) { return setCursor(index); }
    void resetCursor() { setCursor(0); }
    // Up and down toggle between the two panels.
    bool selectPrev() {
        setCursor(1 - mButtonCursor);
        return true;
    }
    bool selectNext() { return selectPrev(); }
    // The "pg_hit" object of panel `index` holds `point`.
    bool isPointerOnPanel(const KxVector2& point, s32 index);
    // The arrow whose "pg_hit" object holds `point`: ARROW_LEFT, ARROW_RIGHT
    // or ARROW_NONE.
    s32 hitArrows(const KxVector2& point);
    // The other set is shown, turning by the right or the left arrow.
    void turnRight();
    void turnLeft();
    void decide();
    bool arePanelsFinished();
    bool isLogoFinished();
    // Off to the episode select; isLeaveFinished once everything has left.
    void leave();
    bool isLeaveFinished();
    void enterPanels();
    void leavePanels();
    // Back from the episode select.
    void reenter();

    u32 getRoutine() const { return mRno & 0xFFu; }
    cGUIInstance* getButton(s32 index) const { return index >= 0 && index < BUTTON_NUM ? mButtons[index] : nullptr; }

    s32 mButtonCursor = 0;
    s32 mSetIndex = 0;

private:
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFu) | routine; }
    void turn(cGUIInstance* arrow, u32 outgoing, u32 incoming);
    void setLogoSpeed(f32 speed);
    void showLogos();

    cGUIInstance* mButtons[BUTTON_NUM] = {};
    cGUIObject* mLabels[BUTTON_NUM] = {};
    cGUIInstance* mLogos[BUTTON_NUM] = {};
    cGUIInstance* mpArrowRight = nullptr;
    cGUIInstance* mpArrowLeft = nullptr;
    cGUIMessageFile mMessages;
    cButtonGuideRequest mGuide;
};

class uTitleScenarioGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTitleScenarioGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\title_scenario";
    static constexpr s32 EPISODE_NUM = 5;
    static constexpr u32 FLOW_OPEN = 5;
    // The slot in the middle of the carousel, where the cursor's record stands.
    static constexpr s32 MIDDLE_SLOT = 2;
    // A record's text object, which shows its episode's number text.
    static constexpr const char* RECORD_LABEL = "m_record";
    enum Routine : u32 { OPENED = 0, IDLE = 1, MOVING = 2 };
    // The step of a move: a left move sends every record one slot down, a
    // right move one slot up.
    enum Step : u8 { STEP_LEFT = 0, STEP_RIGHT = 1 };
    // The carousel's record move sequences: the record that comes to the
    // middle and every other record.
    static constexpr u32 SEQ_LEFT_IN = 1000000;
    static constexpr u32 SEQ_LEFT_OTHERS = 1000005;
    static constexpr u32 SEQ_RIGHT_IN = 1000002;
    static constexpr u32 SEQ_RIGHT_OTHERS = 1000006;

    uTitleScenarioGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;

    void pushButtonGuide();
    // The list's mode (the chapter end's hand-over sets it).
    void setMode(u8 mode) { mMode = mode; }
    // Opens the list; the highest episode offered is capped at 4.
    void openList(u32 highestUnlocked, u8 mode);
    void closeList();
    // Set index 0 (VX) or 1 (QK).
    void setSet(s32 index);
    // The carousel turns one episode; the Japanese list advances on the
    // first, the English list on the second. False while it moves.
    bool previousEpisode();
    bool nextEpisode();
    void decide();
    bool isDecideDone();
    // Cursor and slots back to the start.
    void reset();
    // The list's opening or closing flow runs (flow record 5 or 6).
    bool isFlowBusy();

    // A press on (or, with `pressed` false, the pointer over) the cursor's
    // record; a press starts a drag.
    void beginDrag(bool pressed);
    // A press on a neighbour: the same drag without the pressed look.
    void beginDragAside();
    bool isDragging() const { return mDrag.isDragging(); }
    // Moved further than a tap.
    bool isDragged() const { return mDrag.isDragged(); }
    // The pointer lies on the record of `episode` (never on an inactive one).
    bool isPointerOnRecord(s32 episode);

    u32 getRoutine() const { return mRno & 0xFFu; }
    // Set 1 (VX) or 2 (QK).
    s32 getShownSet() const { return mShownSet; }
    const char* getEpisodeName(s32 episode) const;
    // The texts of the selected episode that dialog texts insert: its title,
    // its number text (message 5 + episode of the title file) and both,
    // parted by one blank.
    std::string getEpisodeTitleText() const { return getEpisodeName(mCursor); }
    std::string getEpisodeNumberText() const;
    std::string getEpisodeNumberAndTitle() const { return getEpisodeNumberText() + " " + getEpisodeTitleText(); }
    cGUIInstance* getRecord(s32 episode) const { return episode >= 0 && episode < EPISODE_NUM ? mRecords[episode] : nullptr; }
    // The slot the record showing `episode` stands in; -1 before set-up.
    s32 getSlotOf(s32 episode) const;

    s32 mCursor = 0;
    u32 mHighestUnlocked = 0;
    u8 mMode = 0;

private:
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFu) | routine; }
    // A move by button or arrow; false while the carousel moves or is dragged.
    bool move(u8 step);
    // The episode a step from the cursor shows: the Japanese list advances
    // on a left step, the English one on a right step.
    s32 episodeAfter(u8 step) const;
    void refreshRecords();
    // Each record's text object shows its episode's number text.
    void labelRecords();
    // Record `record` of the layout and the episode it shows.
    cGUIInstance* layoutRecord(s32 record) const;
    s32 episodeOfRecord(s32 record) const { return mEnglishLayout ? EPISODE_NUM - 1 - record : record; }
    // Every record one slot on in `step`'s direction, at that slot's place,
    // white, in its rest look.
    void stepSlots(u8 step);
    // After a move: the slots turn the way of the last step.
    void rotate();
    // The cursor's record into the middle slot, from slots 0 to 4.
    void arrangeForCursor();
    void resetSlotNumbers();
    void placeAtSlots();
    // While idle both arrows rest in step.
    void idleArrows();
    // One frame of an active drag, then the records placed by it.
    void stepInput();
    void layoutRecords();
    // Every record undimmed.
    void whitenRecords();
    void startDrag();

    // By episode.
    cGUIInstance* mRecords[EPISODE_NUM] = {};
    // By layout record: its slot, and each slot's place.
    s32 mSlots[EPISODE_NUM] = {-1, -1, -1, -1, -1};
    KxVector4 mSlotPlaces[EPISODE_NUM] = {};
    bool mEnglishLayout = false;
    s32 mPreviousCursor = 0;
    u8 mDirection = STEP_LEFT;
    cGUIInstance* mpArrowLeft = nullptr;
    cGUIInstance* mpArrowRight = nullptr;
    cCarouselDrag mDrag;
    cGUIMessageFile mTitles[2];
    s32 mShownSet = 1;
    cButtonGuideRequest mGuide;
};

class uTitleChapterGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTitleChapterGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\title_chapter_jpn";
    static constexpr s32 ROW_NUM = 9;
    static constexpr u32 FLOW_OPEN = 4;
    // A row's text object, which shows its chapter's name.
    static constexpr const char* ROW_LABEL = "m_chapter";
    enum Routine : u32 { IDLE = 1, SCROLLING = 2 };

    uTitleChapterGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;

    void pushButtonGuide();
    // Set index 0 (VX) or 1 (QK).
    void setSet(s32 index);
    // Lists chapters 0 to `last` of the episode; a last below 0 lists none.
    void openList(s32 episode, s32 last);
    // The next or previous chapter, wrapping unless `noWrap`; false when
    // refused (scrolling, the repeat timer, an empty list, an end with
    // `noWrap`).
    bool next(bool noWrap = false);
    bool previous(bool noWrap = false);
    void decide();
    bool isDecideDone();
    void close();

    // The pointer pressed over the list; moving it then pulls the rows.
    void beginDrag();
    void releasePointer() { mDrag.release(); }
    bool isDragging() const { return mDrag.isDragging(); }
    // Row `row` counted from the first shown chapter lies under the pointer.
    bool isPointerOnRow(s32 row);
    // The cursor onto shown row `row`; true when it was there already. A
    // `pressed` row already under the cursor takes the pressed look.
    bool selectRow(s32 row, bool pressed);
    void focusCursor();

    u32 getRoutine() const { return mRno & 0xFFu; }
    // Rows shown side by side: 7 in the Japanese layout, 5 in the English.
    s32 window() const;
    // The name of chapter `chapter` of the episode: message chapter +
    // count(set, episode) of the set's chapter file; empty for others.
    const char* getChapterName(s32 episode, s32 chapter) const;
    // The name of the selected chapter, which dialog texts insert.
    std::string getChapterTitle() const { return getChapterName(mEpisode, mCursor); }

    s32 mCursor = 0;
    s32 mFirst = 0;
    s32 mEpisode = 0;
    s32 mLast = -1;
    s32 mSet = 1;
    bool mLocked = false;
    f32 mScroll = 0.0f;
    f32 mRepeatTimer = 0.0f;

private:
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFu) | routine; }
    // Rows laid out from `mFirst`; the cursor's row focused.
    void refresh();
    void scrolled(bool scrolls);
    // One frame of the drag: rows moved, the cursor kept in view.
    void stepDrag();
    void keepCursorShown();
    // Every row at its place plus the drag offset along the layout's axis.
    void placeRows();
    cGUIInstance* rowOfCursor() const;

    cGUIInstance* mRows[ROW_NUM] = {};
    f32 mRowHome[ROW_NUM] = {};
    cChapterListDrag mDrag;
    cGUIMessageFile mChapters[2][5];
    cButtonGuideRequest mGuide;
};

// The number of chapters of an episode by set index (0 VX, 1 QK) and
// episode 0-4; 0 for any other.
s32 appTitleChapterCount(s32 setIndex, s32 episode);
