#pragma once
// The screens of the episode-set select area (aScrnTitleSelect), which
// reads the input and calls their operations:
// - uTitleSelectGUI (GUI id 65): the shown set's logo (set index 0 the VX
//   set, 1 the QK set), two arrows to turn to the other set, and two
//   buttons: 0 new game, 1 choose an episode. Routines: 0 constructed, 1
//   set up, 3 entering, 2 idle, 4 re-entering, 5 leaving, 6 left.
// - uTitleScenarioGUI (GUI id 23): the five episodes of the shown set as a
//   carousel of five records turning through five slots; routine 0
//   opened, 1 idle, 2 moving, 3 presenting a newly reached episode.
// - uTitleChapterGUI (GUI id 24): the chapters of one episode as a
//   scrolling list of nine row slots; routine 1 idle, 2 scrolling.
// Both have a Japanese and an English layout, chosen by the text language
// when they are set up; instances absent from a layout count as finished.
// The carousel and the list follow pointer drags (cTitleDrag.h).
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
    static constexpr s32 IMAGE_NUM = 4;
    // The episode titles' buffer, the terminating zero included.
    static constexpr u32 TITLE_SIZE = 64;
    static constexpr u32 FLOW_OPEN = 5;
    static constexpr u32 FLOW_PRESENT = 7;
    // The slot in the middle of the carousel, where the cursor's record stands.
    static constexpr s32 MIDDLE_SLOT = 2;
    // Layout ids: the English caption box, its text object, each record's
    // caption object and its null object that never shows.
    static constexpr u32 CAPTION_ID = 17;
    static constexpr u32 CAPTION_TEXT_ID = 3;
    static constexpr u32 RECORD_CAPTION_ID = 21;
    static constexpr u32 RECORD_NULL_ID = 24;
    enum Routine : u32 { OPENED = 0, IDLE = 1, MOVING = 2, PRESENTING = 3 };
    // The step of a move: a left move sends every record one slot down, a
    // right move one slot up.
    enum Step : u8 { STEP_LEFT = 0, STEP_RIGHT = 1 };
    // The carousel's record move sequences: the record that comes to the
    // middle and every other record; the presentation's two looks.
    static constexpr u32 SEQ_LEFT_IN = 1000000;
    static constexpr u32 SEQ_LEFT_OTHERS = 1000005;
    static constexpr u32 SEQ_RIGHT_IN = 1000002;
    static constexpr u32 SEQ_RIGHT_OTHERS = 1000006;
    static constexpr u32 SEQ_PRESENT_REACHED = 1000008;
    static constexpr u32 SEQ_PRESENT_NEXT = 1000004;

    uTitleScenarioGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;

    void pushButtonGuide();
    // The list's mode (the chapter end's hand-over sets it).
    void setMode(u8 mode) { mMode = mode; }
    // Opens the list (mode 1: presenting a newly reached episode); the
    // highest episode offered is capped at 4.
    void open(u32 highestUnlocked, u8 mode);
    void close(u8 mode = 0);
    // Cursor, previous cursor, slots and caption back to the start.
    void resetSlots();
    void startPresentation();
    bool isPresenting() const { return getRoutine() == PRESENTING; }
    // Set index 0 (VX) or 1 (QK); the records take that set's pictures.
    void setSet(s32 index);
    // The carousel turns one episode; the Japanese list advances on a left
    // move, the English list on a right move. False while it moves or is
    // dragged.
    bool moveLeft();
    bool moveRight();
    void decide();
    bool areRecordsFinished();
    // The list's opening or closing flow runs (flow record 5 or 6).
    bool isBusy();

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
    bool isPointerOnArrow(cGUIInstance* arrow);

    // Layout record `record`'s sequence, its place kept; with `keepHidden` a
    // hidden record stays hidden. Its pictures and hidden objects are
    // applied again.
    void setRecordSequence(s32 record, u32 sequence, bool keepHidden = false);
    // Every record's four pictures from the texture table of the shown set.
    void applyTextures();
    // The texture number of the pictures of `episode` of set 1 (VX) or 2
    // (QK); -1 outside the table.
    static s32 textureOf(s32 set, s32 episode, bool english);

    u32 getRoutine() const { return mRno & 0xFFu; }
    u32 getSubStep() const { return (mRno >> 8) & 0xFFu; }
    bool isEnglishLayout() const { return mEnglishLayout; }
    bool isClosing() const { return mClosing; }
    // Set 1 (VX) or 2 (QK).
    s32 getShownSet() const { return mShownSet; }
    s32 getCaptionState() const { return mCaptionState; }
    // Texts of `episode` of the shown set; empty outside 0-4 or the sets.
    const char* getEpisodeName(s32 episode) const;
    const char* getEpisodeSubtitle(s32 episode) const;
    // Name and subtitle on one line and as a block of two lines, in the
    // title buffer (cut on a character boundary to fit it).
    const char* getEpisodeTitleLine(s32 episode);
    const char* getEpisodeTitleBlock(s32 episode);
    // The texts of the selected episode that dialog texts insert: its title,
    // its number text (message 5 + episode of the title file) and both,
    // parted by one blank.
    std::string getEpisodeTitleText() const { return getEpisodeName(mCursor); }
    std::string getEpisodeNumberText() const { return getEpisodeSubtitle(mCursor); }
    std::string getEpisodeNumberAndTitle() const { return getEpisodeNumberText() + " " + getEpisodeTitleText(); }
    cGUIInstance* getRecord(s32 episode) const { return episode >= 0 && episode < EPISODE_NUM ? mRecords[episode] : nullptr; }
    cGUIInstance* getCaption() const { return mpCaption; }
    // The slot the record showing `episode` stands in; -1 before set-up.
    s32 getSlotOf(s32 episode) const;

    s32 mCursor = 0;
    u32 mHighestUnlocked = 0;
    u8 mMode = 0;
    f32 mTimer = 0.0f;
    bool mPresentationBusy = false;

private:
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFFFu) | routine; }
    void setSubStep(u32 step) { mRno = (mRno & ~0xFF00u) | (step & 0xFFu) << 8; }
    // A move by button or arrow; false while the carousel moves or is dragged.
    bool moveBy(u8 step);
    // The episode a step from the cursor shows: the Japanese list advances
    // on a left step, the English one on a right step.
    s32 episodeAfter(u8 step) const;
    // Record `record` of the layout and the episode it shows.
    cGUIInstance* layoutRecord(s32 record) const;
    s32 episodeOfRecord(s32 record) const { return mEnglishLayout ? EPISODE_NUM - 1 - record : record; }
    s32 recordOfEpisode(s32 episode) const { return mEnglishLayout ? EPISODE_NUM - 1 - episode : episode; }
    // Object 24 of every record hidden, and in the English layout the
    // records' caption objects.
    void hideRecordObjects(s32 record);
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
    void hideArrows();
    // One frame of an active drag, then the records placed by it.
    void stepInput();
    void layoutRecords();
    // Every record undimmed.
    void whitenRecords();
    void startDrag();
    void stepPresentation();
    void stepCaption();
    // `a` and `b` joined by `separator` into the title buffer.
    const char* composeTitle(s32 episode, const char* separator);

    // By episode.
    cGUIInstance* mRecords[EPISODE_NUM] = {};
    // By layout record: its slot, pictures and caption object, and each
    // slot's place.
    s32 mSlots[EPISODE_NUM] = {-1, -1, -1, -1, -1};
    cGUIObject* mImages[EPISODE_NUM][IMAGE_NUM] = {};
    cGUIObject* mRecordCaptions[EPISODE_NUM] = {};
    KxVector4 mSlotPlaces[EPISODE_NUM] = {};
    bool mEnglishLayout = false;
    s32 mPreviousCursor = 0;
    u8 mDirection = STEP_LEFT;
    s32 mCaptionState = 0;
    cGUIInstance* mpArrowLeft = nullptr;
    cGUIInstance* mpArrowRight = nullptr;
    cGUIInstance* mpScaleNull = nullptr;
    cGUIInstance* mpCaption = nullptr;
    cCarouselDrag mDrag;
    cGUIMessageFile mTitles[2];
    s32 mShownSet = 1;
    // Closed: hidden once the closing flow has played.
    bool mClosing = false;
    char mTitle[TITLE_SIZE] = {};
    cButtonGuideRequest mGuide;
};

class uTitleChapterGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTitleChapterGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\title_chapter_jpn";
    static constexpr s32 ROW_NUM = 9;
    static constexpr s32 ARROW_NUM = 2;
    static constexpr u32 FLOW_OPEN = 4;
    enum Routine : u32 { IDLE = 1, SCROLLING = 2 };
    // Layout ids of a row's objects: the title (Japanese, English), the
    // number under it, and the two texture sets under that.
    static constexpr u32 ROW_TITLE_JPN = 5;
    static constexpr u32 ROW_TITLE_ENG = 17;
    static constexpr u32 ROW_NUMBER = 16;
    static constexpr u32 ROW_PICTURE = 3;
    static constexpr u32 ROW_EDGE_PICTURE = 4;
    // The header's objects: the caption and the chapter count.
    static constexpr u32 HEADER_CAPTION = 6;
    static constexpr u32 HEADER_COUNT = 4;

    uTitleChapterGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;

    void pushButtonGuide();
    // Set index 0 (VX) or 1 (QK).
    void setSet(s32 index);
    // Lists chapters 0 to `last` of the episode; a last below 0 lists none.
    void open(s32 episode, s32 last);
    // The next or previous chapter, wrapping unless `noWrap`; false when
    // refused (scrolling, the repeat timer, an empty list, an end with
    // `noWrap`).
    bool selectNext(bool noWrap = false);
    bool selectPrev(bool noWrap = false);
    void decide();
    bool areRowsFinished();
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
    // Row slot `slot`'s sequence, its place and visibility applied again.
    void setRowSequence(s32 slot, u32 sequence);
    void refreshJapanese();
    void refreshEnglish();
    void refreshArrow(s32 arrow);

    u32 getRoutine() const { return mRno & 0xFFu; }
    bool isEnglishLayout() const { return !mJapanese; }
    // Rows shown side by side: 7 in the Japanese layout, 5 in the English.
    s32 window() const { return mJapanese ? 7 : 5; }
    // The row slot of visible row 0.
    s32 firstRowSlot() const { return mJapanese ? 1 : 2; }
    // The name of chapter `chapter` of the episode: message chapter +
    // count(set, episode) of the set's chapter file; empty for others.
    const char* getChapterName(s32 episode, s32 chapter) const;
    const char* getChapterText(s32 episode, s32 message) const;
    // The name of the selected chapter, which dialog texts insert.
    std::string getChapterTitle() const { return getChapterName(mEpisode, mCursor); }
    cGUIInstance* getRow(s32 slot) const { return slot >= 0 && slot < ROW_NUM ? mRows[slot].mpInstance : nullptr; }
    cGUIInstance* getArrow(s32 arrow) const { return arrow >= 0 && arrow < ARROW_NUM ? mArrows[arrow] : nullptr; }
    // The arrow slots of the next and the previous arrow.
    s32 nextArrow() const { return mJapanese ? 0 : 1; }
    s32 prevArrow() const { return mJapanese ? 1 : 0; }
    // The chapter row slot `slot` shows; -1 for none.
    s32 getRowChapter(s32 slot) const { return slot >= 0 && slot < ROW_NUM ? mRows[slot].mChapter : -1; }
    // Where row slot `slot` stands at rest along the layout's axis.
    f32 rowPlace(s32 slot) const { return slot >= 0 && slot < ROW_NUM ? mRowPlace[slot] : 0.0f; }

    s32 mCursor = 0;
    s32 mFirst = 0;
    s32 mEpisode = 0;
    s32 mLast = -1;
    s32 mSet = 1;
    bool mLocked = false;
    f32 mScroll = 0.0f;
    f32 mRepeatTimer = 0.0f;

private:
    struct Row {
        cGUIInstance* mpInstance = nullptr;
        cGUIObject* mpTitle = nullptr;
        cGUIObject* mpNumber = nullptr;
        cGUIObject* mpPicture = nullptr;
        cGUIObject* mpEdgePicture = nullptr;
        s32 mChapter = -1;
        bool mEdge = false;
    };
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFu) | routine; }
    void refresh();
    // Row slot `slot` showing chapter `chapter` (its name and number).
    void labelRow(s32 slot, s32 chapter);
    void layRow(s32 slot, bool shown, u32 sequence);
    void refreshHeader();
    void markEdges(s32 low, s32 high);
    void placeRowsAtRest(s32 laidOut);
    void scrollRows(bool forward, s32 nextFirst);
    // A move that scrolled or wrapped holds further moves a while.
    void holdRepeat() { mRepeatTimer = mJapanese ? 7.0f : 5.0f; }
    void pressArrow(s32 arrow);
    // One frame of the drag: rows moved, the cursor kept in view.
    void stepDrag();
    void keepCursorShown();
    // Every row at its place plus the drag offset along the layout's axis.
    void placeRows(f32 offset);
    s32 slotOfCursor() const { return mCursor - mFirst + firstRowSlot(); }

    Row mRows[ROW_NUM];
    f32 mRowPlace[ROW_NUM] = {};
    cGUIInstance* mArrows[ARROW_NUM] = {};
    cGUIInstance* mpScale = nullptr;
    cGUIInstance* mpHeader = nullptr;
    bool mJapanese = true;
    // Closed: hidden once the closing flow has played.
    bool mClosing = false;
    cChapterListDrag mDrag;
    cGUIMessageFile mChapters[2][5];
    cGUIMessageFile mTitleSelect;
    cButtonGuideRequest mGuide;
};

// The number of chapters of an episode by set index (0 VX, 1 QK) and
// episode 0-4; 0 for any other.
s32 appTitleChapterCount(s32 setIndex, s32 episode);
