#pragma once
// The extras' GUIs (ids 57-64) in the form the extras area drives them; the
// pictures, animations and page layouts come with their own work. Each
// holds its layout and the extras' messages ("msgCommon\special_contents"
// in the text language; a message beyond the file is the empty text), and
// runs its flows as short timed steps, busy while a step lasts.
// This header: the base. The menu, the medals, the changing room, the extra
// editions, the gallery, the music player and the staff credits have headers
// of their own.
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
