#include "game/app/area/ScreenAreas.h"

#include "app/input/sKeyboard.h"
#include "app/input/sPad.h"
#include "core/object/KxDefineClass.h"
#include "game/app/area/AreaGUIControls.h"
#include "game/app/area/AreaServices.h"
#include "game/app/area/cJumpRequest.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/camera/sAppCamera.h"
#include "game/resource/sAppResource.h"
#include "game/screen/sAppFade.h"
#include "render/camera/uCamera.h"
#include "sound/system/sSound.h"

KX_DEFINE_CLASS(aScrnCheck, aAppArea, 0);
KX_DEFINE_CLASS(aScrnLogo, aAppArea, 0);
KX_DEFINE_CLASS(aScrnSaving, aAppArea, 0);

namespace {

using nAreaService::fadeMaster;
using nAreaService::isFading;
constexpr KxColor kOpaqueBlack = nAreaService::OPAQUE_BLACK;

// Any game button triggered this frame: a pad's trigger word or a key
// pressed this frame.
// The game buttons' reader (sAppPad::cPad::isAnyTrigger); without the
// game's pad system, the pads' and the keyboard's trigger words.
bool anyButtonTriggered() {
    if (const sAppPad::cPad* reader = sAppPad::getReader()) return reader->isAnyTrigger(false, false);
    if (const sPad* pads = sPad::getInstance()) {
        for (const sPad::Pad& pad : pads->mPad)
            if (pad.Trg != 0) return true;
    }
    if (const sKeyboard* keyboard = sKeyboard::getInstance()) {
        for (u32 word : keyboard->Trg)
            if (word != 0) return true;
    }
    return false;
}

void jumpTo(KxDTI* record) {
    if (sAppArea* areas = sAppArea::getInstance()) areas->requestChange(record);
}

}  // namespace

// ---- aScrnCheck ----

namespace {
enum CheckStep : u8 { CHECK_DONE = 0, CHECK_START = 1, CHECK_SAVING = 2, CHECK_PLAIN = 3, CHECK_LEAVE = 7 };
}

void aScrnCheck::enter() {
    aAppArea::enter();
    const sAppFade* fade = sAppFade::getInstance();
    if (uScrnFader* screen = fade != nullptr ? fade->getModelFader() : nullptr) screen->start(0.0f, 1.0f, 0.0f, kOpaqueBlack);
    mStep = CHECK_START;
}

void aScrnCheck::update() {
    cJumpRequest* request = sAppArea::getJumpRequest();
    switch (mStep) {
    case CHECK_START:
        mStep = request != nullptr && request->mViaSaving != 0 ? CHECK_SAVING : CHECK_PLAIN;
        mSubStep = 0;
        if (request != nullptr) request->mViaSaving = 0;
        break;
    case CHECK_SAVING:
        mStep = CHECK_LEAVE;
        if (request != nullptr) request->mViaSaving = 1;
        break;
    case CHECK_PLAIN:
        mStep = CHECK_LEAVE;
        break;
    case CHECK_LEAVE: {
        sAppArea* areas = sAppArea::getInstance();
        if (request != nullptr && request->mViaSaving != 0) {
            jumpTo(&aScrnSaving::DTI);
            request->mViaSaving = 0;
        } else if (areas == nullptr || !areas->returnToMenu()) {
            jumpTo(&aScrnLogo::DTI);
        }
        mStep = CHECK_DONE;
        break;
    }
    default:
        break;
    }
}

// ---- aScrnLogo ----

namespace {
enum LogoStep : u32 {
    LOGO_WAIT_TITLE = 0,
    LOGO_START_TITLE = 4,
    LOGO_WAIT_LOGO = 5,
    LOGO_START_LOGO = 8,
    LOGO_SHOW = 9,
    LOGO_LEAVE = 10,
    LOGO_DONE = 11
};
constexpr u32 kTitleDone = 5;
}  // namespace

aScrnLogo::~aScrnLogo() {
    for (cUnitRef* ref : {&mpLogoGUI, &mpTitleGUI}) {
        if (cUnit* unit = ref->get()) unit->requestDelete();
    }
}

bool aScrnLogo::requestAreaArchives() {
    sAppResource* resource = sAppResource::getInstance();
    return resource != nullptr && resource->requestArchive(sAppResource::LIST_AREA, ARCHIVE, false);
}

void aScrnLogo::enter() {
    aAppArea::enter();
    if (sAppCamera* camera = sAppCamera::getInstance()) {
        cUnit* top = camera->getTopGUICamera();
        camera->lock();
        camera->setViewportCamera(0, kxCast<uCamera>(top));
        camera->unlock();
    }
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        mpLogoGUI.set(gui->getJuxlogoGUI());
        mpTitleGUI.set(gui->getTitleStartupGUI());
    }
    setStep(LOGO_WAIT_TITLE);
    fadeMaster(0.0f, 1.0f, 0.0f);
    if (sSound* sound = sSound::getInstance()) {
        sound->stopStream(nullptr, -1, ~0ull, false);
        sound->stopAllSeNow();
    }
}

// A GUI whose class is not built yet counts as set up and done, so the
// screen passes on to the loading screen.
void aScrnLogo::update() {
    cUnit* title = mpTitleGUI.get();
    cUnit* logo = mpLogoGUI.get();
    cLogoControl* logoControl = nAreaGUI::controlOf<cLogoControl>(logo);
    switch (getStep()) {
    case LOGO_WAIT_TITLE:
        if (!isFading() && (title == nullptr || !nAreaGUI::isIdle(title))) {
            fadeMaster(1.0f, 0.0f, FADE_FRAMES);
            setStep(LOGO_START_TITLE);
        }
        break;
    case LOGO_START_TITLE:
        if (cStartupTitleControl* control = nAreaGUI::controlOf<cStartupTitleControl>(title)) control->start();
        setStep(LOGO_WAIT_LOGO);
        break;
    case LOGO_WAIT_LOGO:
        if ((title == nullptr || nAreaGUI::routineOf(title) == kTitleDone) && (logo == nullptr || !nAreaGUI::isIdle(logo))) {
            fadeMaster(1.0f, 0.0f, FADE_FRAMES);
            setStep(LOGO_START_LOGO);
        }
        break;
    case LOGO_START_LOGO:
        if (logo != nullptr) logo->setShown(true);
        if (logoControl != nullptr) logoControl->start(LOGO_FRAMES);
        setStep(LOGO_SHOW);
        break;
    case LOGO_SHOW:
        if (logoControl == nullptr || logoControl->isFinished()) {
            fadeMaster(0.0f, 1.0f, FADE_FRAMES);
            setStep(LOGO_LEAVE);
        } else if (logoControl->isSkippable() && anyButtonTriggered()) {
            fadeMaster(0.0f, 1.0f, 0.0f);
            setStep(LOGO_LEAVE);
        }
        break;
    case LOGO_LEAVE:
        if (!isFading()) {
            fadeMaster(0.0f, 1.0f, 0.0f);
            jumpTo(&aScrnLoading::DTI);
            setStep(LOGO_DONE);
        }
        break;
    default:
        break;
    }
}

// ---- aScrnSaving ----

void nAreaGUI::startSaveLoad(cUnit* saveLoad) {
    if (cSaveLoadControl* control = controlOf<cSaveLoadControl>(saveLoad))
        control->start(2, 0, true, true, 99, false, true, true);
}

void aScrnSaving::enter() {
    aAppArea::enter();
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        gui->open(19);
        gui->open(54);
    }
    mRno &= ~0xFFu;
}

void aScrnSaving::update() {
    sAppGUI* gui = sAppGUI::getInstance();
    mpSaveDataGUI = gui != nullptr ? gui->peekSaveDataGUI() : nullptr;
    mpSaveLoadGUI = gui != nullptr ? gui->getSaveLoadGUI() : nullptr;
    switch (mRno & 0xFFu) {
    case 0:
        nAreaGUI::startSaveLoad(mpSaveLoadGUI);
        mRno = (mRno & ~0xFFu) | 1u;
        break;
    case 1:
        if (nAreaGUI::isIdle(mpSaveLoadGUI)) {
            sAppArea* areas = sAppArea::getInstance();
            if (areas == nullptr || !areas->returnToMenu()) jumpTo(&aScrnLauncher::DTI);
            mRno = (mRno & ~0xFFu) | 2u;
        }
        break;
    default:
        break;
    }
}
