#pragma once
// What the menu and scenario area tests share: the area systems with the
// game's pad, options, auto-play and auto-save services, presses of game
// buttons by program for one frame, and frames until a condition holds.
#include <gtest/gtest.h>

#include "game/app/sAppPad.h"
#include "game/app/sAppSystems.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sAutoSave.h"
#include "game/support/AreaTestSupport.h"
#include "platform/win/WindowSystem.h"

namespace nMenuTest {

using nAreaTest::Owned;

// The scripted window system the pads read, made before them.
struct ScriptedWindows {
    ScriptedWindows() {
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mSystem = nWin::System::create(config);
    }
    std::unique_ptr<nWin::System> mSystem;
};

class MenuSystems : private ScriptedWindows, public nAreaTest::AreaSystems {
public:
    MenuSystems() {
        for (sPad::Pad& pad : mpPad->mPad) pad.Be_flag = 0;
        mpPad->setup();
    }
    sAppPad::cPad& reader() { return mpPad->mReaders[0]; }
    // Frames with `button` held and pressed in the first of them (the pad
    // system is not stepped: the reader's words are set here).
    void press(u32 button, u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            reader().mForcedOn[button] = true;
            reader().mForcedTrigger[button] = reader().mTrigger[button] = f == 0;
            reader().mForcedRepeat[button].mRepeat = f == 0;
            frame();
        }
        reader().mForcedOn[button] = false;
        reader().mForcedTrigger[button] = reader().mTrigger[button] = false;
        reader().mForcedRepeat[button].mRepeat = false;
    }
    // The top area, once it is of class `record` and started.
    cArea* startedTop(const KxDTI* record) const {
        cArea* area = mpAreas->getTopArea();
        return area != nullptr && area->getDTI() == record && area->mInit ? area : nullptr;
    }
    // Frames until `done` holds, at most `limit`; whether it held.
    template <class Done>
    bool frameUntil(Done&& done, u32 limit = 300) {
        for (u32 f = 0; f < limit && !done(); ++f) frame();
        return done();
    }
    template <class Area>
    Area* topAs() const {
        return static_cast<Area*>(startedTop(&Area::DTI));
    }

    Owned<sAppPad> mpPad{kxNew<sAppPad>()};
    Owned<sOption> mpOption{kxNew<sOption>()};
    Owned<sAutoPlay> mpAutoPlay{kxNew<sAutoPlay>()};
    Owned<sAutoSave> mpAutoSave{kxNew<sAutoSave>()};
};

}  // namespace nMenuTest
