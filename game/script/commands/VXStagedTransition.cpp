// The VX set's opcode 551: every row of the transition table runs as a
// short program of steps (waits on the timer or the master fader, fades,
// sounds, faders and flag 35); the step is mRoutineNo, and the steps that
// do not wait run on in the same frame.
#include "game/app/sAppFlag.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/commands/StagedTransitionSupport.h"
#include "game/sound/sAppSound.h"

namespace nVX {

namespace {

enum Op : u8 {
    END,
    WAIT,        // until the timer reaches a
    MASTER,      // until the master fader has stopped
    RESTART,     // the timer restarts
    FADE,        // the row's transition fade of column a
    STREAMS,     // every stream fades out over 800 ms
    SE,          // SE (2, 4)
    VOLUME,      // stream volume to level index a over b ms
    DISP_IN,     // display fader 0 to 1 at once in display mode 2
    DISP_OUT,    // display fader 1 to 0 at once in its own mode
    BOKEH_IN,    // bokeh fader 0 to 1 over fade time a
    BOKEH_OUT,   // bokeh fader from its level to 0 over fade time a
    FLAG_SET,    // flag (0, 35)
    FLAG_CLEAR,
    BGM,         // BGM (1, 20) at volume 1
    SINK,        // event picture slot 0 behind the stage
    HOLD,        // the caption holds
};

struct Step {
    Op op;
    s16 a = 0;
    s16 b = 0;
};

constexpr s32 FLAG_STAGED = 35;
constexpr u32 ROW_NUM = 14;
constexpr u32 STEP_MAX = 16;

using Program = Step[STEP_MAX];

// [row][direction]: 0 out, 1 back in.
const Program PROGRAMS[ROW_NUM][2] = {
    {{{WAIT, 20}, {STREAMS}, {FADE, 0}, {MASTER}}, {{FADE, 1}, {MASTER}}},
    {{{WAIT, 20}, {STREAMS}, {FADE, 0}, {MASTER}}, {{FADE, 1}, {MASTER}}},
    {{{FADE, 0}, {MASTER}, {RESTART}, {WAIT, 5}}, {{FADE, 1}, {MASTER}}},
    {{{WAIT, 20}, {FADE, 0}, {MASTER}}, {{FADE, 1}}},
    {{{WAIT, 30}, {FADE, 0}, {MASTER}}, {{FADE, 1}, {MASTER}, {RESTART}, {WAIT, 20}}},
    {{{FADE, 0}, {MASTER}}, {{FADE, 1}}},
    {{{WAIT, 10}, {SE}, {VOLUME, 5, 800}, {FADE, 0}, {MASTER}, {DISP_IN}, {BOKEH_IN, 0}},
     {{FADE, 1}, {RESTART}, {WAIT, 5}, {BOKEH_OUT, 6}, {MASTER}, {RESTART}, {WAIT, 20}, {FLAG_SET}}},
    {{{FLAG_CLEAR}, {RESTART}, {WAIT, 5}, {BOKEH_IN, 2}, {RESTART}, {WAIT, 5}, {SE}, {VOLUME, 0, 800}, {FADE, 0},
      {MASTER}, {DISP_OUT}, {BOKEH_OUT, 0}},
     {{FADE, 1}, {MASTER}, {RESTART}, {WAIT, 20}}},
    {{{WAIT, 10}, {VOLUME, 5, 200}, {FADE, 0}, {MASTER}, {DISP_IN}, {BOKEH_IN, 0}},
     {{FADE, 1}, {RESTART}, {WAIT, 5}, {BOKEH_OUT, 6}, {MASTER}, {RESTART}, {WAIT, 5}, {FLAG_SET}}},
    {{{FLAG_CLEAR}, {RESTART}, {WAIT, 5}, {BOKEH_IN, 2}, {RESTART}, {WAIT, 5}, {VOLUME, 0, 200}, {FADE, 0}, {MASTER},
      {DISP_OUT}, {BOKEH_OUT, 0}},
     {{FADE, 1}, {MASTER}, {RESTART}, {WAIT, 20}}},
    {{{WAIT, 10}, {FADE, 0}, {MASTER}}, {{WAIT, 10}, {FADE, 1}, {MASTER}, {RESTART}, {WAIT, 20}}},
    {{{WAIT, 20}, {STREAMS}, {FADE, 0}, {MASTER}}, {{FADE, 1}, {MASTER}}},
    {{{WAIT, 20}, {STREAMS}, {FADE, 0}, {MASTER}}, {{FADE, 1}, {MASTER}}},
    {{{WAIT, 15}, {BGM}, {FADE, 0}, {MASTER}, {SINK}}, {{FADE, 1}, {HOLD}, {MASTER}, {RESTART}, {WAIT, 30}}},
};

uBokehFader* bokeh() {
    sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getBokehFader() : nullptr;
}

uDispFader* display() {
    sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getDispFader() : nullptr;
}

}  // namespace

void uScriptPlayer::cmdSetCaptionHold() { startExtendRoutine(0); }

void uScriptPlayer::runStagedTransition() {
    const u32 row = u32(mParam.arg[0]);
    const u32 direction = u32(mParam.arg[1]);
    if (row >= ROW_NUM || direction > 1) {
        endExtendRoutine();
        return;
    }
    const Program& program = PROGRAMS[row][direction];
    sAppSound* sound = sAppSound::getInstance();
    sAppFlag* flags = sAppFlag::getInstance();
    const f32 now = getFadeFrames(0);
    while (mRoutineNo < STEP_MAX) {
        const Step& step = program[mRoutineNo];
        switch (step.op) {
            case END:
                endExtendRoutine();
                return;
            case WAIT:
                if (mRoutineTimer < f32(step.a)) return;
                break;
            case MASTER:
                if (isMasterFading()) return;
                break;
            case RESTART:
                mRoutineTimer = 0.0f;
                break;
            case FADE:
                fadeByTransitionTable(s32(row), step.a);
                break;
            case STREAMS:
                if (sound != nullptr) sound->fadeOutStreams(800, -1);
                break;
            case SE:
                if (sound != nullptr) sound->requestSeVX(2, 4, nullptr, true);
                break;
            case VOLUME:
                if (sound != nullptr) sound->fadeVolume(getVolumeLevel(step.a), f32(step.b));
                break;
            case DISP_IN:
                if (uDispFader* fader = display()) fader->start(0.0f, 1.0f, now, 2);
                break;
            case DISP_OUT:
                if (uDispFader* fader = display()) fader->start(1.0f, 0.0f, now, fader->getDisplayMode());
                break;
            case BOKEH_IN:
                if (uBokehFader* fader = bokeh()) fader->start(0.0f, 1.0f, getFadeFrames(step.a));
                break;
            case BOKEH_OUT:
                if (uBokehFader* fader = bokeh()) fader->start(fader->getCurrent().w, 0.0f, getFadeFrames(step.a));
                break;
            case FLAG_SET:
            case FLAG_CLEAR:
                if (flags != nullptr) flags->setFlag(0, FLAG_STAGED, step.op == FLAG_SET);
                break;
            case BGM:
                if (sound != nullptr) sound->requestBgmVX(1, 20, 1.0f, false);
                break;
            case SINK:
                nStagedTransition::sinkEventPicture();
                break;
            case HOLD:
                nStagedTransition::holdCaption();
                break;
        }
        ++mRoutineNo;
    }
    endExtendRoutine();
}

void registerStagedTransitionCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    d.setContinuation({551}, &P::runStagedTransition);
}

}  // namespace nVX
