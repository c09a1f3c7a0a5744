#pragma once
// aScrnTitleSelect: the episode-set select, opened from the launcher's
// episode-sets entry at the collection level. Over a place of the shown set
// the player turns between the sets (index 0 VX, 1 QK), then starts the
// set from its beginning or picks an episode and a chapter; the choice is
// filed as a scenario start, and the back button returns to the launcher
// with its menu shown at once. mRno holds the routine (byte 0), its step
// (byte 1) and the background state (byte 2: 0 waiting for the screen
// fader, 1 ready, 2 switching).
#include "app/unit/cUnitRef.h"
#include "game/app/area/HostAreas.h"
#include "game/gui/framework/cTouchCtrl.h"

class uSysMsgGUI;
class uTitleChapterGUI;
class uTitleScenarioGUI;
class uTitleSelectGUI;

class aScrnTitleSelect : public aAppArea {
    KX_DECLARE_CLASS(aScrnTitleSelect)

public:
    enum Routine : u32 {
        ROUTINE_START = 0,
        ROUTINE_SET_SELECT = 2,
        ROUTINE_EPISODE = 4,
        ROUTINE_CHAPTER = 6,
        ROUTINE_WAIT = 7,
    };
    enum Background : u32 { BG_WAITING = 0, BG_READY = 1, BG_SWITCHING = 2 };
    static constexpr f32 KEY_REPEAT_SECONDS = 0.2f;
    // A cleared set offers every episode.
    static constexpr u32 CLEARED_PROGRESS = 8;

    struct ChapterStart {
        s32 mChapter;
        s32 mScene;
    };
    // The chapter and scene that chapter index `index` of an episode starts
    // at; (0, 0) for an index beyond the episode's chapters or another set.
    static ChapterStart chapterStart(s32 setIndex, s32 episode, s32 index);

    ~aScrnTitleSelect() override;
    void enter() override;
    void update() override;
    void leave() override;
    KxDTI* getParentArea() override { return &aLauncherInGame::DTI; }
    // The two backgrounds' archives.
    bool requestAreaArchives() override;

    u32 getRoutine() const { return mRno & 0xFFu; }
    u32 getStep() const { return mRno >> 8 & 0xFFu; }
    u32 getBackgroundState() const { return mRno >> 16 & 0xFFu; }
    cUnit* getVXBackground() const { return mpVXBackground.get(); }
    cUnit* getQKBackground() const { return mpQKBackground.get(); }
    u32 getProgress(s32 setIndex) const { return setIndex == 0 ? mVXProgress : mQKProgress; }

private:
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFFFu) | routine; }
    void setStep(u32 step) { mRno = (mRno & ~0xFF00u) | step << 8; }
    void setBackgroundState(u32 state) { mRno = (mRno & ~0xFF0000u) | state << 16; }

    void stepSetSelect(uTitleSelectGUI& select);
    void stepSetInput(uTitleSelectGUI& select);
    void stepBackground(uTitleSelectGUI& select);
    void stepEpisode(uTitleSelectGUI& select, uTitleScenarioGUI& episodes);
    void stepEpisodeInput(uTitleScenarioGUI& episodes);
    void pressEpisode(uTitleScenarioGUI& episodes);
    void stepChapter(uTitleScenarioGUI& episodes, uTitleChapterGUI& chapters);
    void stepChapterInput(uTitleChapterGUI& chapters);
    void decideChapter(uTitleChapterGUI& chapters);
    // The shown row under the pointer, or -1.
    s32 pointedRow(uTitleChapterGUI& chapters);
    void releaseOnChapters(uTitleChapterGUI& chapters);
    void stepQuestion(uTitleScenarioGUI& episodes, uTitleChapterGUI& chapters);
    // The shown set changes; music, the episode GUI and the background follow.
    // Turns by the left arrow (or the right one) with the music change.
    void changeSet(uTitleSelectGUI& select, bool byLeft);
    void buildBackground(s32 setIndex);
    // The new game of the shown set: a default start and the set's pre-jump.
    void startNewGame(s32 setIndex);
    // Key `button` held or triggered with the repeat timer run out; an
    // accepted key restarts the timer.
    bool isKeyHeld(u32 button);
    uSysMsgGUI* dialog() const;

    f32 mKeyRepeatInterval = KEY_REPEAT_SECONDS;
    cTouchCtrl mTouch;
    cUnitRef mpSelectGUI;
    cUnitRef mpEpisodeGUI;
    cUnitRef mpChapterGUI;
    cUnitRef mpVXBackground;
    cUnitRef mpQKBackground;
    cUnitRef mpDialog;
    s32 mBackgroundSet = 0;
    u32 mVXProgress = 0;
    u32 mVXChapterReached = 0;
    u32 mQKProgress = 0;
    u32 mQKChapterReached = 0;
    bool mVXCleared = false;
    bool mQKCleared = false;
    f32 mKeyRepeatTimer = 0.0f;
};
