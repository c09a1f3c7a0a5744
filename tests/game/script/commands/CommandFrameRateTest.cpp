// The fades of the state commands at a main system running at 30 frames a
// second: their lengths are given at 60, so the game-over load's 45 frames
// last 22.5 and the investigation result's 15 last 7.5.
#include <gtest/gtest.h>

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/trial/uGameOverGUI.h"
#include "game/gui/story/uGuilty2DemoGUI.h"
#include "game/screen/sAppFade.h"
#include "game/script/commands/CommandTestSupport.h"

// A main system for the frame rate; deleting it leaves the core's memory alone.
class sFrameRateTestMain : public sMain {
    KX_DECLARE_CLASS(sFrameRateTestMain)

public:
    sFrameRateTestMain() {
        mReleaseCoreOnDestroy = false;
        mFps = 30.0f;
    }
};

KX_DEFINE_CLASS(sFrameRateTestMain, sMain, 0);

namespace {

template <class Base>
class At30 : public Base {
protected:
    nScreenTest::Owned<sMain> mpMain{kxNew<sFrameRateTestMain>()};
};

using QKAt30Test = At30<nCommandTest::QKCommandTest>;
using VXAt30Test = At30<nCommandTest::VXCommandTest>;

template <class Fixture>
void step(Fixture& f, u32 frames) {
    for (u32 n = 0; n < frames && f.waits(); ++n) {
        f.mSystems.step();
        if (uMasterFader* master = f.mSystems.master()) master->move();
        f.player().runExtendRoutine();
    }
}

template <class Fixture>
void expectGameOverLoadFade(Fixture& f) {
    ASSERT_FLOAT_EQ(cScriptPlayerCore::getFps(), 30.0f);
    auto* menu = static_cast<uGameOverGUI*>(f.mSystems.mpGUI->getGUI(39));
    ASSERT_NE(menu, nullptr);
    f.mSystems.mpGUI->getGUI(11);
    f.mSystems.mpGUI->getGUI(33);
    ASSERT_TRUE(f.run("S361"));
    // The second guilty demo fades out, waits and fades in before the list opens.
    // The list takes its frames in the units' update pass.
    for (u32 n = 0; n < 120 && f.player().mRoutineNo != 3u; ++n) {
        step(f, 1);
        f.mSystems.mpUnit->updateAll();
    }
    ASSERT_EQ(f.player().mRoutineNo, 3u);
    menu->mCursor = 1;
    menu->mDecided = true;
    menu->setRoutine(uGameOverGUI::IDLE);
    step(f, 3);
    EXPECT_FLOAT_EQ(f.mSystems.master()->mFrameMax, 22.5f);
}

template <class Fixture>
void expectInvestigationResultFade(Fixture& f) {
    ASSERT_NE(f.mSystems.mpGUI->getGUI(33), nullptr);
    f.scenario().setInvestigationResult(0);
    EXPECT_TRUE(f.run("S398", "1 0"));
    EXPECT_EQ(f.scenario().getInvestigationResult(), 6);
    EXPECT_FLOAT_EQ(f.mSystems.master()->mFrameMax, 7.5f);
}

TEST_F(QKAt30Test, TheGameOverLoadFadesOverHalfItsFrames) { expectGameOverLoadFade(*this); }
TEST_F(VXAt30Test, TheGameOverLoadFadesOverHalfItsFrames) { expectGameOverLoadFade(*this); }
TEST_F(QKAt30Test, TheInvestigationResultFadesOverHalfItsFrames) { expectInvestigationResultFade(*this); }
TEST_F(VXAt30Test, TheInvestigationResultFadesOverHalfItsFrames) { expectInvestigationResultFade(*this); }

}  // namespace
