#pragma once
// What the tests of scripts typed over a set's stage share: the stage's
// systems with player 3 and the script font, and a script typed frame by
// frame to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/app/sAppGUI.h"
#include "game/support/StageFixture.h"
#include "gui/font/rGUIFont.h"
#include "gui/support/TextTestSupport.h"

template <class Set>
class StageScriptFixture : public StageFixture<Set> {
protected:
    // The command that loads a character and puts it on the stage.
    static constexpr u32 LOAD_AND_PUT = 140;

    sAppGUI& gui() { return *static_cast<sAppGUI*>(this->mpGUI); }
    // Types `script` from the next frame on, at once and with a last
    // character after it.
    void say(const std::string& script) {
        this->mpPlayer->mFlag[0] = 1;
        this->mpText->setText(("<SPD 0>" + script + "A").c_str());
    }
    // Types `script` to its end, `each` after every frame; the loader
    // threads get a moment while the stage loads or a character comes on.
    // The frames it took, or none when it never ends.
    template <class Each>
    u32 play(const std::string& script, Each each, u32 limit = 3000) {
        say(script);
        for (u32 f = 0; f < limit; ++f) {
            if (!this->waits() && this->mpText->getTypingState() == cGUIObjText::IDLE && f > 0) return f;
            if (!this->mpScene->isStageReady() || this->mpPlayer->mExtendRoutine == LOAD_AND_PUT)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            this->step();
            each();
        }
        ADD_FAILURE() << script << " stands in " << this->mpPlayer->mExtendRoutine << " step "
                      << this->mpPlayer->mRoutineNo << " after opcode " << this->mpPlayer->mParam.id
                      << ", typing state " << this->mpText->getTypingState() << ", scene step "
                      << this->mpScene->getStep();
        return 0;
    }
    u32 play(const std::string& script) {
        return play(script, [] {});
    }

    LoadedResource<rGUIFont> mFont{nGuiTextFixture::writeGfd(layoutFont({'A', 'B', ' '}))};
};

using QKStageScriptFixture = StageScriptFixture<nStageTest::QK>;
using VXStageScriptFixture = StageScriptFixture<nStageTest::VX>;
