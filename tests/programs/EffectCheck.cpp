// kx_effect_check: the program as the entry starts it, for a test, as
// kx_viewer_check is: the main system starts in the viewer area, to which a
// unit of this program adds an effect playing the sample list of the
// particle kinds (EffectCheckScene.h) for a fixed number of steps, then
// holding its last step, so the frames after it show one picture. It takes
// the program's options ("--headless", "--frames N", "--capture DIR") and
// its own: "--list FILE" plays another list of the data folder, "--steps N"
// another number of steps, "--effect2d PATH" plays the 2D effect at PATH
// on the screen line instead, in the program's own time (with
// "--fixed-step", one nominal frame a frame).
//
// Its classes are not in the class tree, which only the program's own
// classes enter: its start-up checks the tree without them.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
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

// The list and the steps the command line asks for.
std::string gListPath = nEffectCheckScene::LIST_PATH;
u32 gSteps = nEffectCheckScene::SCENE_STEPS;
std::string gEffect2DPath;

void readOwnOptions(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            gListPath = argv[++i];
        } else if (std::strcmp(argv[i], "--steps") == 0) {
            const long steps = std::strtol(argv[++i], nullptr, 10);
            // A count past a few thousand is no test's: it is held there.
            gSteps = steps > 0 ? u32(std::min(steps, 5000L)) : 0;
        } else if (std::strcmp(argv[i], "--effect2d") == 0) {
            gEffect2DPath = argv[++i];
        }
    }
}

// An effect that plays its steps at its first move and then holds: the
// frame's own time steps nothing.
class uEffectCheckPlayer : public uEffect {
    KX_DECLARE_CLASS(uEffectCheckPlayer)

public:
    void move() override {
        if (mPlayed) return;
        mPlayed = true;
        nEffectCheckScene::playSteps(*this, gSteps);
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
    bool mPlaced = false;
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
    if (units == nullptr || mpList != nullptr || mPlaced) return;
    mPlaced = true;
    if (!gEffect2DPath.empty()) {
        uEffect2D* effect = nEffectCheckScene::createEffect2D(gEffect2DPath.c_str());
        if (effect == nullptr) {
            std::fprintf(stderr, "kx_effect_check: no 2D effect at %s\n", gEffect2DPath.c_str());
        } else if (!units->addUnit(nEffectCheckScene::SCREEN_LINE, effect, 0)) {
            kxDelete(effect);
        }
        return;
    }
    mListBytes = nEffectCheckScene::readList(gListPath.c_str());
    mpList = kxNew<rEffectList>();
    if (mpList == nullptr || !nEffectCheckScene::loadList(*mpList, mListBytes)) {
        std::fprintf(stderr, "kx_effect_check: no sample list at %s\n", gListPath.c_str());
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
    readOwnOptions(argc, argv);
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
