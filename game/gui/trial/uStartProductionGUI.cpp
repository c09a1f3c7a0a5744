#include "game/gui/trial/uStartProductionGUI.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uStartProductionGUI, uAppGUI, 0);

const char* const uStartProductionGUI::FACE_PATHS_QK[FACE_NUM_QK] = {
    "UI\\1_ig\\11_crt_QK\\tex\\crt_start_face_uk_BM_NOMIP", "UI\\1_ig\\11_crt_QK\\tex\\crt_start_face_jp_BM_NOMIP",
    "UI\\1_ig\\11_crt_QK\\tex\\crt_start_face_uk2_BM_NOMIP", "UI\\1_ig\\11_crt_QK\\tex\\crt_start_face_jp2_BM_NOMIP",
    "UI\\1_ig\\11_crt_QK\\tex\\crt_start_face_uk3_BM_NOMIP"};

uStartProductionGUI::uStartProductionGUI() : uAppGUI(LAYOUT) {}

void uStartProductionGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::accessor<&uStartProductionGUI::getMode, &uStartProductionGUI::setMode>(this, "mMode",
                                                                                              KX_PROP_TYPE_S32));
}

void uStartProductionGUI::init() {
    reload(true);
    mpStart = nullptr;
    cGUIInstance* instance = findInstanceByName("i_start");
    if (instance == nullptr || !instance->isKindOf(&cGUIInstAnimation::DTI)) return;
    mpStart = static_cast<cGUIInstAnimation*>(instance);
    setInstanceSequence(mpStart, SEQUENCE_OFF);
    setPriority(PRIORITY);
    setDrawView(1);
    setShown(false);
    if (mEnding) start(mStartIndex);
}

s32 uStartProductionGUI::faceOfScenario(s32 mode, u32 scenarioNo) {
    if (scenarioNo == 3 || scenarioNo == 4) return 2;
    if (scenarioNo == 8) return 3;
    if (scenarioNo == 9) return 4;
    return mode;
}

const char* uStartProductionGUI::facePathQK(s32 mode) { return u32(mode) < u32(FACE_NUM_QK) ? FACE_PATHS_QK[mode] : nullptr; }

void uStartProductionGUI::replaceFace(const char* path) {
    if (path == nullptr) return;
    rTexture* previous = replaceTexture(FACE_TEXTURE, path);
    sResource* resources = sResource::getInstance();
    if (previous != nullptr && resources != nullptr) resources->release(previous);
}

void uStartProductionGUI::setMode(s32 mode) {
    if (getLayout() == nullptr) return;
    const s32 set = sLauncher::currentEpisodeSet();
    if (set == sLauncher::EPISODE_VX) {
        replaceFace(FACE_PATH_VX);
    } else if (set == sLauncher::EPISODE_QK) {
        const sScenario* scenario = sScenario::getCurrent();
        mode = faceOfScenario(mode, scenario != nullptr ? scenario->mScenarioNo : 0);
        replaceFace(facePathQK(mode));
    }
    mMode = mode;
}

void uStartProductionGUI::start(u32 index) {
    if (index >= START_NUM) return;
    mStartIndex = index;
    const u32 sequence = START_SEQUENCES[index];
    setMode(sequence == 1000001 ? 1 : 0);
    if (mpStart != nullptr) setInstanceSequence(mpStart, sequence);
    setShown(true);
    mEnding = true;
}

void uStartProductionGUI::endWhenPlayed() {
    if (!mEnding || (mpStart != nullptr && !mpStart->isFinished())) return;
    if (mpStart != nullptr) setInstanceSequence(mpStart, SEQUENCE_OFF);
    setShown(false);
    mEnding = false;
    if (sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK) replaceFace(FACE_PATHS_QK[0]);
}

void uStartProductionGUI::move() {
    endWhenPlayed();
    uAppGUI::move();
}
