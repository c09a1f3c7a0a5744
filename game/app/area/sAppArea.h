#pragma once
// sAppArea: the game's area manager over the engine's area stack. It adds
// the faded jump (the master fader to black and the streams out, the areas
// changed behind the black screen, the fader back), the preparation every
// change it files gets (filters reset, pause lifted, saved flags dropped,
// the save data's snapshot dropped, the system dialog reopened for a
// scenario area), and the scenario requests and return paths it files in
// the save data's jump request.
#include "app/area/sArea.h"

class cArea;
struct cJumpRequest;

class sAppArea : public sArea {
    KX_DECLARE_CLASS(sAppArea)

public:
    enum JumpState : s32 { JUMP_IDLE = 0, JUMP_FADE_OUT = 1, JUMP_WAIT = 2, JUMP_CHANGE = 3, JUMP_FADE_IN = 4 };
    // Every caller's faded jump: 8 frames out, the same in.
    static constexpr f32 JUMP_FRAMES = 8.0f;
    static constexpr f32 FRAME_MS = 33.333332f;

    static sAppArea* getInstance() {
        sArea* areas = sArea::getInstance();
        return areas != nullptr && areas->isKindOf(&DTI) ? static_cast<sAppArea*>(areas) : nullptr;
    }

    // The base step, then one step of the faded jump.
    void update() override;
    // Prepares, then rebuilds the stacked areas.
    void reload() override;
    // Prepares the change for the launcher's episode set and files it.
    void requestChange(KxDTI* record) override;
    void requestChangeForSet(KxDTI* record, s32 episodeSet);

    // Starts a faded jump to `record` (null reloads the areas); a fade-in of
    // 0 or less lasts as long as the fade-out. A jump under way restarts.
    void jumpWithFade(KxDTI* record, f32 fadeOutFrames, f32 fadeInFrames);

    // ---- Scenario requests ----
    void startScenario(u8 scenario, s32 chapter, s32 episodeSet, u16 scene);
    void continueGame();
    void jumpToScenario(u8 scenario, s32 chapter, u16 scene, s32 script);
    void restartChapter();
    void jumpToScript(s32 number);
    void restartScene();

    // ---- Return paths ----
    void returnToSpecialContents(bool viaSaving);
    void quitWithSave();
    void quitToLauncher();
    // Jumps to the marked menu (the special contents before the launcher)
    // and clears its mark; false when none is marked.
    bool returnToMenu();

    cArea* getTopArea() const;
    s32 getJumpState() const { return mJumpState; }
    KxDTI* getJumpArea() const { return mpJumpArea; }
    f32 getFadeOutFrame() const { return mFadeOutFrame; }
    f32 getFadeInFrame() const { return mFadeInFrame; }

    // A fade length in frames as whole milliseconds at 30 frames a second:
    // 0 for a length that is negative, not finite or beyond 32 bits.
    static s32 framesToMs(f32 frames);
    // The class record of an area that each episode set defines under the
    // same name: the VX set's copy for set 1, the QK set's for set 2, null
    // for any other set.
    static KxDTI* findSetArea(const char* name, s32 episodeSet);
    // The record of an area class by name (the only one of that name).
    static KxDTI* findArea(const char* name);
    // The save data's jump request, or null without save data.
    static cJumpRequest* getJumpRequest();

private:
    void stepJump();
    // The dialog's close and reopen when a scenario area of set 1 or 2 is
    // the one concerned.
    static void reopenDialogFor(KxDTI* record, s32 episodeSet);
    static void liftScenarioPause();
    // Files a kind-5 request and jumps to the set's pre-jump area.
    void fileScriptJump(s32 episodeSet, s32 scenario, s32 chapter, s32 scene, s32 script);

    s32 mJumpState = JUMP_IDLE;
    KxDTI* mpJumpArea = nullptr;
    f32 mFadeOutFrame = 0.0f;
    f32 mFadeInFrame = 0.0f;
};
