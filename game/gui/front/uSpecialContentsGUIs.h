#pragma once
// The extras' GUIs (ids 57-64) in the form the extras area drives them; the
// pictures, animations and page layouts come with their own work. Each
// holds its layout and the extras' messages ("msgCommon\special_contents"
// in the text language; a message beyond the file is the empty text), and
// runs its flows as short timed steps, busy while a step lasts.
// This header: the base, the menu (57) and the staff credits (64). The
// medals, the changing room, the extra editions, the gallery and the music
// player have headers of their own.
#include <string>

#include "game/gui/framework/uAppGUI.h"
#include "game/gui/front/TitleGUIParts.h"

class cSpecialContentsGUI : public uAppGUI {
public:
    static constexpr const char* MESSAGES = "msgCommon\\special_contents_jpn";
    // Frames a flow step of a GUI lasts.
    static constexpr f32 FLOW_FRAMES = 2.0f;

    // Loads the messages after the base's set-up.
    void init() override;
    // The base's step, then the running flow's time.
    void move() override;

    // A flow step is running (the layout's flow steps 4 and 5 count too).
    bool isFlowBusy();
    // The last flow run is `flow` and has ended.
    bool isFlowEnded(s32 flow) const { return mFlow == flow && !(mFlowTimer > 0.0f); }
    s32 getFlow() const { return mFlow; }
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFu) | (routine & 0xFFu); }
    u32 getRoutine() const { return mRno & 0xFFu; }
    // Message `number` of the extras' messages; "" beyond the file.
    const char* message(s32 number) const { return mMessages.text(number); }

protected:
    // A screen that its start shows (and its end hides) is out of sight
    // from its set-up on: the extras open all their GUIs at once.
    explicit cSpecialContentsGUI(const char* layout, bool hiddenUntilStarted = false)
        : uAppGUI(layout), mHiddenUntilStarted(hiddenUntilStarted) {}
    void runFlow(s32 flow, f32 frames = FLOW_FRAMES);
    bool isFlowRunning() const { return mFlowTimer > 0.0f; }
    // Counts `timer` down by the unit's delta; true in the frame it ends.
    bool tick(f32& timer) const;
    // The pointer is on the "pg_hit" of the named instance.
    bool isPointerOn(const char* instance);
    // A screen that only waits for the back button: routine 1 (start) shows
    // it and goes on to 2 (running); the back button there hides it and sets
    // `finished`.
    void showUntilBack(u32 finished);

private:
    cGUIMessageFile mMessages;
    bool mHiddenUntilStarted;
    s32 mFlow = -1;
    f32 mFlowTimer = 0.0f;
};

class uSpecialContentsMenuGUI : public cSpecialContentsGUI {
    KX_DECLARE_CLASS(uSpecialContentsMenuGUI)

public:
    // Six entries in two rows of three: 0 medals, 1 gallery, 2 music, 3
    // changing room, 4 extra edition, 5 credits.
    static constexpr s32 ITEM_NUM = 6;
    static constexpr s32 COLUMN_NUM = 3;
    static constexpr f32 DECIDE_FRAMES = 8.0f;
    // Messages 0-5 name the entries, 10-15 describe them.
    static constexpr s32 DESCRIPTION_BASE = 10;

    uSpecialContentsMenuGUI();
    void move() override;

    void open();
    void close();
    // The four moves wrap within a row and between the two rows; the wheel
    // walks all six. True when the cursor moved.
    bool moveLeft();
    bool moveRight();
    bool moveUp();
    bool moveDown();
    bool wheelUp();
    bool wheelDown();
    // True when `item` became the cursor (false for the cursor itself and
    // for an entry outside 0-5).
    bool selectItem(s32 item);
    // The cursor entry lit, with its description.
    void highlight();
    // Starts the decision animation.
    void decide();
    bool isItemsSettled() const { return !(mDecideTimer > 0.0f); }
    bool hitItem(s32 item);

    bool isMenuOpen() const { return mOpen; }
    s32 getHighlighted() const { return mHighlighted; }
    const std::string& getDescription() const { return mDescription; }

    s32 mCursor = 0;

private:
    bool moveTo(s32 item);

    bool mOpen = false;
    s32 mHighlighted = -1;
    std::string mDescription;
    f32 mDecideTimer = 0.0f;
};

// The five pages of the staff credits: a page is shown, then advances; the
// ending plays before the last page. Timed steps run at the animation speed
// (0 stops them).
class uSpecialContentsCreditGUI : public cSpecialContentsGUI {
    KX_DECLARE_CLASS(uSpecialContentsCreditGUI)

public:
    static constexpr s32 PAGE_NUM = 5;
    static constexpr s32 PAGE_MESSAGE_BASE = 30;
    static constexpr s32 PAUSE_BUTTON = 43;
    static constexpr f32 SHOW_FRAMES = 4.0f;
    static constexpr f32 PAGE_FRAMES = 30.0f;
    static constexpr f32 ENDING_FRAMES = 10.0f;

    uSpecialContentsCreditGUI();
    void move() override;

    void start();
    // A page outside 0-4 shows the empty text.
    void showPage(s32 page);
    bool isPageShown() const { return mPage >= 0 && !(mShowTimer > 0.0f); }
    void advancePage();
    bool isPageAdvanced() const { return mAdvanced; }
    void playEnding();
    bool isEndingReady() const { return mEnding && !(mEndingTimer > 0.0f); }
    void close();
    void setAnimationSpeed(f32 speed) { mSpeed = speed; }
    f32 getAnimationSpeed() const { return mSpeed; }
    // Files its request (the pause button) with the button-guide bar.
    void pushButtonGuide();

    s32 getPage() const { return mPage; }
    const std::string& getPageText() const { return mPageText; }
    bool isStarted() const { return mStarted; }
    bool isClosed() const { return mClosed; }

    bool mPaused = false;

private:
    bool runTimer(f32& timer);

    s32 mPage = -1;
    std::string mPageText;
    f32 mSpeed = 1.0f;
    f32 mShowTimer = 0.0f;
    f32 mAdvanceTimer = 0.0f;
    f32 mEndingTimer = 0.0f;
    bool mAdvancing = false;
    bool mAdvanced = false;
    bool mEnding = false;
    bool mStarted = false;
    bool mClosed = false;
};
