// kx_effect_check: the program as the entry starts it, for a test, as
// kx_viewer_check is: the main system starts in the viewer area, to which a
// unit of this program adds an effect playing the sample list of the
// particle kinds (EffectCheckScene.h) for a fixed number of steps, then
// holding its last step, so the frames after it show one picture. It takes
// the program's options ("--headless", "--frames N", "--capture DIR").
//
// Its classes are not in the class tree, which only the program's own
// classes enter: its start-up checks the tree without them.
#include <cstdio>
#include <vector>

#include "app/area/sArea.h"
#include "app/main/sApp.h"
#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "game/program/aViewer.h"
#include "game/program/sSkeletonMain.h"
#include "platform/os/CommandLine.h"
#include "programs/EffectCheckScene.h"
#include "registry/KxCoreStartup.h"

namespace {

// An effect that plays its steps at its first move and then holds: the
// frame's own time steps nothing.
class uEffectCheckPlayer : public uEffect {
    KX_DECLARE_CLASS(uEffectCheckPlayer)

public:
    void move() override {
        if (mPlayed) return;
        mPlayed = true;
        nEffectCheckScene::playSteps(*this);
    }
    void update() override {}

private:
    bool mPlayed = false;
};

// The viewer area with the effect filed after the viewer's own units.
class aViewerWithEffect : public aViewer {
    KX_DECLARE_CLASS(aViewerWithEffect)

public:
    ~aViewerWithEffect() override;
    void start() override;

private:
    std::vector<u8> mListBytes;
    rEffectList* mpList = nullptr;
};

class sEffectCheckMain : public sSkeletonMain {
    KX_DECLARE_CLASS(sEffectCheckMain)

public:
    sEffectCheckMain() {
        if (sArea* areas = sArea::getInstance()) areas->requestChange(&aViewerWithEffect::DTI);
    }
};

}  // namespace

KX_DEFINE_CLASS(uEffectCheckPlayer, uEffect, 0);
KX_DEFINE_CLASS(aViewerWithEffect, aViewer, 0);
KX_DEFINE_CLASS(sEffectCheckMain, sSkeletonMain, 0);

aViewerWithEffect::~aViewerWithEffect() {
    if (mpList != nullptr) kxDelete(mpList);
}

void aViewerWithEffect::start() {
    aViewer::start();
    sUnit* units = sUnit::getInstance();
    if (units == nullptr || mpList != nullptr) return;
    mListBytes = nEffectCheckScene::readList();
    mpList = kxNew<rEffectList>();
    if (mpList == nullptr || !nEffectCheckScene::loadList(*mpList, mListBytes)) {
        std::fprintf(stderr, "kx_effect_check: no sample list at %s\n", nEffectCheckScene::LIST_PATH);
        return;
    }
    uEffectCheckPlayer* effect = kxNew<uEffectCheckPlayer>();
    if (effect == nullptr) return;
    nEffectCheckScene::startEffect(*effect, *mpList);
    effect->setDrawView(1);
    if (!units->addUnit(nEffectCheckScene::SCENE_LINE, effect, 0)) kxDelete(effect);
}

int main(int argc, char** argv) {
    nOs::setCommandLine(argc, argv);
    int exitCode = 1;
    {
        sApp app;
        const KxDTI* own[] = {&aViewerWithEffect::DTI, &sEffectCheckMain::DTI, &uEffectCheckPlayer::DTI};
        kxCoreStartupWithOwnClasses(own, 3);
        app.setBackgroundMove(true);
        const sApp::WindowOptions options{true, 0, 0};
        if (app.create("kx_effect_check", "kx_effect_check", &sEffectCheckMain::DTI, nullptr, 0, options)) {
            exitCode = app.messageLoop();
        }
    }
    return exitCode;
}
