#include "game/app/area/MinorAreas.h"

#include <initializer_list>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "fx/filter/PostFilters.h"
#include "game/app/area/aScrnLauncher.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/resource/sAppResource.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/unit/sAppUnit.h"
#include "render/texture/rTexture.h"
#include "sound/bank/rSoundRequest.h"

KX_DEFINE_CLASS(aScrnThanks, aAppArea, 0);
KX_DEFINE_CLASS(aScrnThanks::uThankMainGUI, uAppGUI, 0);
KX_DEFINE_CLASS(aScrnThanks::uThankSubGUI, uAppGUI, 0);
KX_DEFINE_CLASS(aScrnDLC, aAppArea, 0);
KX_DEFINE_CLASS(aScrnDLCPurchase, aAppArea, 0);
KX_DEFINE_CLASS(aScrnLoad, aAppArea, 0);
KX_DEFINE_CLASS(aScrnMystery, aAppArea, 0);
KX_DEFINE_CLASS(aScrnSystemMain, aAppArea, 0);
KX_DEFINE_CLASS(aGrid, aAppArea, 0);
KX_DEFINE_CLASS(aGridQK, aGrid, 0);
KX_DEFINE_CLASS(aGridVX, aGrid, 0);

namespace {

void openGUIs(std::initializer_list<u32> ids) {
    if (sAppGUI* gui = sAppGUI::getInstance())
        for (u32 id : ids) gui->open(id);
}

void resetViewports() {
    if (sAppCamera* cameras = sAppCamera::getInstance()) cameras->resetViewports();
}

void setBackground(u32 color) {
    if (sCamera* cameras = sCamera::getInstance()) cameras->mBGColor = color;
}

void releaseResource(cResource*& held) {
    if (held == nullptr) return;
    if (sResource* resources = sResource::getInstance()) resources->release(held);
    held = nullptr;
}

}  // namespace

// ---- aScrnThanks ----

void aScrnThanks::uThankMainGUI::init() {
    uAppGUI::init();
    mKind = 0;
    setPlay(true);
}

void aScrnThanks::uThankSubGUI::init() {
    uAppGUI::init();
    mKind = 1;
    setPlay(true);
}

void aScrnThanks::update() {
    if (sAppArea* areas = sAppArea::getInstance()) areas->requestChange(&aScrnLauncher::DTI);
}

// ---- The add-on screens ----

bool cAddOnArchiveArea::loadStep() {
    if (!aAppArea::loadStep()) return false;
    if (sAppResource* resource = sAppResource::getInstance())
        resource->requestArchive(sAppResource::LIST_AREA, archive(), inBackground());
    return true;
}

void aScrnDLC::enter() {
    aAppArea::enter();
    // No GUI class stands behind id 55: nothing opens.
    openGUIs({55});
    resetViewports();
    const sAppFade* fade = sAppFade::getInstance();
    if (uScrnFader* screen = fade != nullptr ? fade->getModelFader() : nullptr) {
        screen->fadeIn(0.0f);
        screen->fadeIn(0.0f);
    }
    mStep = 0;
}

void aScrnDLCPurchase::enter() {
    aAppArea::enter();
    openGUIs({56, 19, 54});
    mStep = 0;
}

void aScrnMystery::enter() {
    aAppArea::enter();
    mStep = 2;
}

// ---- aScrnLoad ----

void aScrnLoad::enter() {
    aAppArea::enter();
    mStep = 1;
}

void aScrnLoad::update() {
    if (mStep != 1) return;
    if (mSubStep == 0) {
        mSubStep = 1;
        return;
    }
    mStep = 2;
}

// ---- aScrnSystemMain ----

aScrnSystemMain::~aScrnSystemMain() {
    if (cUnit* plane = mpPlane.get()) plane->requestDelete();
    mpPlane.set(nullptr);
}

uImagePlaneFilter* aScrnSystemMain::getPlane() const { return static_cast<uImagePlaneFilter*>(mpPlane.get()); }

void aScrnSystemMain::enter() {
    aAppArea::enter();
    openGUIs({19, 54});
    auto* plane = static_cast<uImagePlaneFilter*>(uImagePlaneFilter::DTI.newInstance());
    if (plane != nullptr) {
        // The plane keeps a reference of its own; the fetch's is dropped.
        if (sResource* resources = sResource::getInstance()) {
            cResource* texture = resources->getResource(&rTexture::DTI, PLANE_TEXTURE, sResource::OPTION_SYNC);
            plane->setTexture(texture);
            releaseResource(texture);
        }
        plane->mColor = {0.0f, 0.0f, 0.0f, 1.0f};
        sAppUnit* units = sAppUnit::getInstance();
        if (units != nullptr && units->addUnit(sAppUnit::LINE_FILTER, plane, nullptr)) {
            mpPlane.set(plane);
        } else {
            kxDelete(plane);
        }
    }
    mStep = 1;
}

void aScrnSystemMain::update() {
    if (mStep != 1) return;
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getSaveLoadGUI() : nullptr;
    uSaveLoadGUI* saveLoad = kxCast<uSaveLoadGUI>(unit);
    if (mSubStep == 0) {
        if (saveLoad != nullptr) saveLoad->start(0, 0, true, true, 0, false, false, false);
        mSubStep = 1;
        return;
    }
    if (saveLoad == nullptr || !saveLoad->isIdle()) return;
    switch (saveLoad->getResult()) {
    case uSaveLoadGUI::RESULT_LOADED:
        if (sAppSaveData* save = sAppSaveData::getInstance()) save->applyLoadedGame();
        if (sAppArea* areas = sAppArea::getInstance()) areas->continueGame();
        mStep = 2;
        break;
    case uSaveLoadGUI::RESULT_DONE:
    case uSaveLoadGUI::RESULT_CLOSED:
        mStep = 2;
        break;
    default:
        break;
    }
}

// ---- The grid areas ----

void aGrid::enter() {
    aAppArea::enter();
    if (sAppCamera* cameras = sAppCamera::getInstance()) {
        cameras->resetViewports();
        cameras->setStageCamera(nullptr);
    }
    if (sAppFade* fade = sAppFade::getInstance()) fade->fadeInAll(0.0f);
    setBackground(GRID_BACKGROUND);
}

void aGrid::leave() {
    aAppArea::leave();
    resetViewports();
    setBackground(BLACK_BACKGROUND);
}

aGridQK::~aGridQK() { releaseResource(mpSoundRequest); }

void aGridQK::enter() {
    aGrid::enter();
    releaseResource(mpSoundRequest);
    if (sResource* resources = sResource::getInstance())
        mpSoundRequest = resources->getResource(&rSoundRequest::DTI, SE_REQUEST, sResource::OPTION_SYNC);
    openGUIs({19, 54, 18});
    mState = 0;
}
