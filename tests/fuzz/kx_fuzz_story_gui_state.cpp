// Restores fuzzer bytes as the save records of the story GUIs into set-up
// GUIs: the first byte chooses the episode set, the next 1,412 bytes are the
// back log's block. The restored ring must keep its invariants; the log is
// then built, opened, run and closed over the sample layout. The 76 bytes
// after it, when present, are the event pictures' record: restored over a
// table whose rows 0-7 have a texture, run, stored and restored again; the
// picture stays inside the table and the pan/zoom finite and in order. The
// 8 bytes after those, when present, are the text pages' record: a restored
// page is shown only when its row exists, and stores back as it was shown.
// The 2 bytes after those, when present, are the testimony caption's
// record and the 96 after them the cross-examination balloons': both are
// restored over the generated trial layouts and run for some frames; a
// balloon keeps a routine of 0-7 once it was set up, and both store back
// what they show. The 32 bytes after those, when present, are the
// spotlight's record: restored over the generated light and run, the light
// keeps a state of 0-5 and finite values, and its record stores back the
// same after a second restore. The 44 bytes after those, when present, are
// the top-view icons' record: restored over the sample icon layout, the
// count stays 0-4, icons are added and shown, and the record stores back
// the same after a second load. The 80 bytes after those, when present, are
// the top view's record: loaded over the sample demo layouts and rows and
// run for some frames, panel 0 keeps its mode, row, sequence and play type
// in range and its pan and fade finite and in order, and the record stores
// back the same after a second load. The 80 bytes after those, when
// present, are the pair-reasoning controller's record: restored into a new
// controller and run for some frames; a number beyond the set's table
// starts nothing, and a started one stores back its number, direct-answer
// byte and spot mask. The 32 bytes after those, when present, are the
// together balloon's record and the 12 after them the together caption's
// (its first 9 in set QK, 5 in set VX): restored over the generated layouts
// and run, the balloon keeps a kind of -1..3 and both store back the same
// after a second restore.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <cmath>
#include <vector>

#include "BackLogFuzzSupport.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/pairreasoning/PairReasoningGUIHelpers.h"
#include "game/gui/pairreasoning/uSpotLightGUI.h"
#include "game/gui/pairreasoning/uTogetherGUIs.h"
#include "sampledata/PairReasoningSamples.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "render/texture/rTexture.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/gui/story/uTopViewGUI.h"
#include "game/gui/story/uTopViewGUIImpl.h"
#include "game/gui/story/uTopViewIconGUI.h"
#include "sampledata/TopViewSamples.h"
#include "render/camera/sCamera.h"
#include "game/gui/trial/uExamBalloonGUI.h"
#include "game/gui/trial/uTestimonyGUI.h"
#include "sampledata/JurySamples.h"
#include "sampledata/TrialSamples.h"

namespace {

void checkRing(const uBackLogGUI& log) {
    if (!nBackLogSaveBlock::isConsistent(log.mLogNext, log.mLogTop, log.mLogNum)) std::abort();
}

// Rows 0-7 of both sets' event pictures name one loaded texture entry.
template <class Tables>
Tables* storyFuzzPictureTables() {
    auto* tables = static_cast<Tables*>(Tables::DTI.newInstance());
    tables->mEVENTCUT = kxNew<std::remove_pointer_t<decltype(tables->mEVENTCUT)>>();
    for (auto& row : tables->mEVENTCUT->list) row.topview = -1;
    for (u32 id = 0; id < 8; ++id) {
        tables->mEVENTCUT->list[id].path = KxString("fuzz\\evtcut");
        tables->mEVENTCUT->list[id].type = u8(id % 3);
    }
    return tables;
}

void checkEventcut(const uEventcutGUI& cut) {
    const s32 id = cut.getPictureId(0);
    const cInterpolator<KxRect>& pan = cut.mPanZoom;
    if (id < -1 || id >= 8) std::abort();
    if (!std::isfinite(pan.mTime) || !std::isfinite(pan.mDuration) || pan.mTime < 0.0f || pan.mTime > pan.mDuration) std::abort();
}

void runEventcutRecord(BackLogFuzzSystems& systems, const uint8_t* record) {
    static nQK::sAppTable* qk = storyFuzzPictureTables<nQK::sAppTable>();
    static nVX::sAppTable* vx = storyFuzzPictureTables<nVX::sAppTable>();
    static cResource* texture = [&systems] {
        cResource* entry = systems.mpResource->createEntry(&rTexture::DTI, "fuzz\\evtcut", 0, 0);
        entry->addState(cResource::STATE_LOADED);
        return entry;
    }();
    (void)texture;
    const bool isVX = systems.mpLauncher->getEpisodeSet() == sLauncher::EPISODE_VX;
    nScriptPlayerServices::useTables(isVX ? static_cast<::sAppTable*>(vx) : static_cast<::sAppTable*>(qk));
    cUnit* unit = systems.mpGUI->getGUI(4);
    if (unit == nullptr || !unit->isKindOf(&uEventcutGUI::DTI)) std::abort();
    auto& cut = *static_cast<uEventcutGUI*>(unit);
    cut.loadFromSave(record);
    checkEventcut(cut);
    for (int frame = 0; frame < 4; ++frame) systems.mpUnit->update();
    checkEventcut(cut);
    uint8_t stored[uEventcutGUI::RECORD_BYTES] = {};
    cut.storeToSave(stored);
    cut.loadFromSave(stored);
    checkEventcut(cut);
    cut.hidePicture(0);
    cut.resetPanZoom();
    nScriptPlayerServices::useTables(nullptr);
}

void checkTextPages(const uint8_t* record) {
    static uTextcutGUI* pages = kxNew<uTextcutGUI>();
    pages->loadFromSave(record);
    const s32 page = pages->getCurrentPage();
    if (page != uTextcutGUI::NO_PAGE && (page < 0 || !pages->mPages[0].mShown)) std::abort();
    uint8_t stored[uTextcutGUI::RECORD_BYTES] = {};
    pages->storeToSave(stored);
    pages->hideTextPage(0);
    pages->loadFromSave(stored);
    if (pages->getCurrentPage() != page) std::abort();
    pages->hideTextPage(0);
}

// The trial layouts, loaded once into the fuzz systems' manager.
void loadTrialLayouts(BackLogFuzzSystems& systems) {
    static std::vector<std::vector<uint8_t>> images;
    if (!images.empty()) return;
    auto layouts = nSampleData::trialLayouts();
    for (auto& jury : nSampleData::juryLayouts()) layouts.push_back(std::move(jury));
    for (const auto& [path, layout] : layouts) {
        images.push_back(nGuiLayoutFixture::build(layout).bytes);
        auto* entry = static_cast<rGUI*>(systems.mpResource->createEntry(&rGUI::DTI, path, 0, 0));
        if (entry == nullptr || !entry->loadImage(images.back().data(), u32(images.back().size()))) std::abort();
        entry->addState(cResource::STATE_LOADED);
    }
}

void checkTestimony(BackLogFuzzSystems& systems, const uint8_t* record) {
    loadTrialLayouts(systems);
    static uTestimonyGUI* caption = [] {
        auto* gui = kxNew<uTestimonyGUI>();
        gui->init();
        return gui;
    }();
    if (caption->mpCaption == nullptr) std::abort();
    caption->restoreState(record);
    for (int frame = 0; frame < 3; ++frame) caption->update();
    uint8_t stored[uTestimonyGUI::RECORD_BYTES] = {};
    caption->storeState(stored);
    if (stored[0] != (record[0] != 0 ? 1 : 0) || stored[1] != record[1]) std::abort();
    caption->setCaption(0, 0);
}

void checkBalloons(BackLogFuzzSystems& systems, const uint8_t* record) {
    loadTrialLayouts(systems);
    static uExamBalloonGUI* balloons = [] {
        auto* gui = kxNew<uExamBalloonGUI>();
        gui->init();
        return gui;
    }();
    balloons->restoreState(record);
    for (int frame = 0; frame < 6; ++frame) balloons->update();
    for (u32 i = 0; i < uExamBalloonGUI::BALLOON_NUM; ++i) {
        const uExamBalloonGUIImpl* balloon = balloons->getBalloon(i);
        if (balloon == nullptr || !balloon->isSetUp()) std::abort();
        if (balloon->getRoutine() < 0 || balloon->getRoutine() > uExamBalloonGUIImpl::ROUTINE_CLOSE) std::abort();
    }
    uint8_t stored[uExamBalloonGUI::RECORD_BYTES] = {};
    balloons->storeState(stored);
    balloons->restoreState(stored);
    uint8_t again[uExamBalloonGUI::RECORD_BYTES] = {};
    balloons->storeState(again);
    for (u32 i = 0; i < uExamBalloonGUI::BALLOON_NUM; ++i)
        if (std::memcmp(stored + i * 16, again + i * 16, 9) != 0 || std::memcmp(stored + i * 16 + 12, again + i * 16 + 12, 4) != 0)
            std::abort();
    const uint8_t idle[uExamBalloonGUI::RECORD_BYTES] = {};
    balloons->restoreState(idle);
}

void checkSpotLight(const uSpotLightGUI& spot) {
    if (spot.mLightState < 0 || spot.mLightState > uSpotLightGUI::LIGHT_FORM_LAST) std::abort();
    const KxVector3 position = spot.getLightPosition(), scale = spot.getLightScale();
    for (f32 v : {position.x, position.y, position.z, scale.x, scale.y, spot.mAlpha, spot.mAlphaFull, spot.mAlphaSpeed})
        if (!std::isfinite(v)) std::abort();
}

void runSpotLightRecord(BackLogFuzzSystems& systems, const uint8_t* record) {
    loadTrialLayouts(systems);
    static uSpotLightGUI* spot = [] {
        auto* gui = kxNew<uSpotLightGUI>();
        gui->init();
        return gui;
    }();
    if (spot->mpLight == nullptr) std::abort();
    spot->restore(record);
    checkSpotLight(*spot);
    for (int frame = 0; frame < 4; ++frame) {
        spot->move();
        spot->update();
    }
    checkSpotLight(*spot);
    uint8_t stored[uSpotLightGUI::RECORD_BYTES] = {};
    spot->store(stored);
    spot->restore(stored);
    uint8_t again[uSpotLightGUI::RECORD_BYTES] = {};
    spot->store(again);
    if (std::memcmp(stored, again, sizeof stored) != 0) std::abort();
    const uint8_t hidden[uSpotLightGUI::RECORD_BYTES] = {};
    spot->restore(hidden);
}

void checkTopViewIcons(const uTopViewIconGUI& icons) {
    if (icons.getIconCount() < 0 || icons.getIconCount() > uTopViewIconGUI::ICON_NUM) std::abort();
}

void runTopViewIconRecord(BackLogFuzzSystems& systems, const uint8_t* record) {
    static std::vector<uint8_t> image = nGuiLayoutFixture::build(nSampleData::topViewIconLayout()).bytes;
    static uTopViewIconGUI* icons = [&systems] {
        auto* entry = static_cast<rGUI*>(systems.mpResource->createEntry(&rGUI::DTI, uTopViewIconGUI::LAYOUT, 0, 0));
        if (entry == nullptr || !entry->loadImage(image.data(), u32(image.size()))) std::abort();
        entry->addState(cResource::STATE_LOADED);
        if (sCamera::getInstance() == nullptr) kxNew<sCamera>()->getViewport(0).mRegion = KxRect{0, 0, 1280, 720};
        auto* gui = kxNew<uTopViewIconGUI>();
        gui->init();
        return gui;
    }();
    if (icons->getIcon(3).mpObj == nullptr) std::abort();
    icons->loadFromSave(record);
    checkTopViewIcons(*icons);
    uint8_t stored[uTopViewIconGUI::RECORD_BYTES] = {};
    icons->storeToSave(stored);
    icons->loadFromSave(stored);
    uint8_t again[uTopViewIconGUI::RECORD_BYTES] = {};
    icons->storeToSave(again);
    if (std::memcmp(stored, again, sizeof stored) != 0) std::abort();
    for (s32 i = 0; i < 6; ++i) icons->addIcon(s32(record[8 + i]) * 7, s32(record[16 + i]) * 5, s32(record[4 + i % 4]));
    icons->showIcons();
    checkTopViewIcons(*icons);
    icons->resetIcons();
    icons->hideIcons();
}

// The sample DEMO rows, scroll rows and (set QK) big rows.
template <class Tables>
Tables* storyFuzzTopViewTables() {
    auto* tables = static_cast<Tables*>(Tables::DTI.newInstance());
    tables->mDEMO = kxNew<std::remove_pointer_t<decltype(tables->mDEMO)>>();
    for (const nSampleData::TopViewDemoRow& row : nSampleData::topViewDemoRows()) {
        tables->mDEMO->list[row.row].resPath = KxString(row.path);
        tables->mDEMO->list[row.row].hide = row.hide ? 1 : 0;
    }
    tables->mSCROLL = kxNew<std::remove_pointer_t<decltype(tables->mSCROLL)>>();
    tables->mSCROLL->list[0].path = KxString(nSampleData::topViewScrollPictures()[0].path);
    if constexpr (std::is_same_v<Tables, nQK::sAppTable>) {
        tables->mBIG = kxNew<std::remove_pointer_t<decltype(tables->mBIG)>>();
        tables->mBIG->list[0].path = KxString(nSampleData::topViewBigPictures()[0].path);
    }
    return tables;
}

template <class T>
void checkInterpolator(const cInterpolator<T>& value) {
    if (!std::isfinite(value.mTime) || !std::isfinite(value.mDuration) || value.mTime < 0.0f || value.mTime > value.mDuration)
        std::abort();
    if (value.mKind < 0 || value.mKind > 3) std::abort();
}

void checkTopView(const uTopViewGUI& view) {
    const uTopViewGUIImpl* panel = view.getPanel(0);
    if (panel == nullptr) std::abort();
    if (panel->mMode < uTopViewGUIImpl::MODE_NONE || panel->mMode > uTopViewGUIImpl::MODE_BIG) std::abort();
    if (panel->mRow < -1 || panel->mPlayType > uTopViewGUIImpl::STILL_LAST || panel->mSeq < -1) std::abort();
    if (!std::isfinite(panel->mAlpha)) std::abort();
    checkInterpolator(view.mFade);
    checkInterpolator(view.mPan);
    const KxVector2 pan = view.getPanValue();
    if (!std::isfinite(pan.x) || !std::isfinite(pan.y)) std::abort();
}

void runTopViewRecord(BackLogFuzzSystems& systems, const uint8_t* record) {
    static nQK::sAppTable* qk = storyFuzzTopViewTables<nQK::sAppTable>();
    static nVX::sAppTable* vx = storyFuzzTopViewTables<nVX::sAppTable>();
    static bool held = [&systems] {
        for (const auto& [path, layout] : nSampleData::topViewLayouts()) {
            const std::vector<uint8_t> bytes = nGuiLayoutFixture::build(layout).bytes;
            auto* entry = static_cast<rGUI*>(systems.mpResource->createEntry(&rGUI::DTI, path.c_str(), 0, 0));
            if (entry == nullptr || !entry->loadImage(bytes.data(), u32(bytes.size()))) std::abort();
            entry->addState(cResource::STATE_LOADED);
        }
        return true;
    }();
    (void)held;
    static uTopViewGUI* view = kxNew<uTopViewGUI>();
    const bool isVX = systems.mpLauncher->getEpisodeSet() == sLauncher::EPISODE_VX;
    nScriptPlayerServices::useTables(isVX ? static_cast<::sAppTable*>(vx) : static_cast<::sAppTable*>(qk));
    view->loadFromSave(record);
    checkTopView(*view);
    for (int frame = 0; frame < 4; ++frame) {
        view->move();
        for (s32 n = 0; n < uTopViewGUI::PANEL_NUM; ++n) {
            view->getPanel(n)->move();
            view->getPanel(n)->update();
        }
        checkTopView(*view);
    }
    uint8_t stored[uTopViewGUI::RECORD_BYTES] = {};
    view->storeToSave(stored);
    view->loadFromSave(stored);
    uint8_t again[uTopViewGUI::RECORD_BYTES] = {};
    view->storeToSave(again);
    if (std::memcmp(stored, again, sizeof stored) != 0) std::abort();
    view->hide(0);
    view->move();
    nScriptPlayerServices::useTables(nullptr);
}

constexpr size_t kPairRecordBytes = 80;

void runPairReasoningRecord(BackLogFuzzSystems& systems, const uint8_t* bytes) {
    std::vector<u8> record(uPairReasoningCtrl::RECORD_BYTES, 0);
    std::memcpy(record.data(), bytes, kPairRecordBytes);
    if (!uPairReasoningCtrl::createInstance()) std::abort();
    uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance();
    pair->restore(record.data());
    const s8 number = s8(bytes[0]);
    const bool started = number >= 0 && u32(number) < uPairReasoningCtrl::getRowCount();
    if (pair->getNumber() != (started ? number : -1)) std::abort();
    for (int frame = 0; frame < 4; ++frame) systems.mpUnit->update();
    if (pair->getNumber() >= s32(uPairReasoningCtrl::getRowCount())) std::abort();
    std::vector<u8> stored(uPairReasoningCtrl::RECORD_BYTES, 0);
    pair->store(stored.data());
    if (started) {
        u32 mask = 0;
        std::memcpy(&mask, bytes + uPairReasoningCtrl::RECORD_HIT_MASK, 4);
        if (stored[0] != bytes[0] || stored[2] != (bytes[2] != 0 ? 1 : 0) || pair->getHitMask() != mask) std::abort();
    }
    pair->requestDelete();
    for (int frame = 0; frame < 2; ++frame) systems.mpUnit->update();
    if (uPairReasoningCtrl::getInstance() != nullptr) std::abort();
}

void loadPairLayouts(BackLogFuzzSystems& systems) {
    static std::vector<std::vector<uint8_t>> images;
    if (!images.empty()) return;
    for (const auto& [path, layout] : nSampleData::pairReasoningLayouts()) {
        images.push_back(nGuiLayoutFixture::build(layout).bytes);
        auto* entry = static_cast<rGUI*>(systems.mpResource->createEntry(&rGUI::DTI, path, 0, 0));
        if (entry == nullptr || !entry->loadImage(images.back().data(), u32(images.back().size()))) std::abort();
        entry->addState(cResource::STATE_LOADED);
    }
}

template <class Gui>
Gui* setUpOnce() {
    static Gui* gui = [] {
        auto* made = kxNew<Gui>();
        made->init();
        return made;
    }();
    return gui;
}

void runTogetherRecords(BackLogFuzzSystems& systems, const uint8_t* bytes) {
    loadPairLayouts(systems);
    uTogetherBalloonGUI* balloon = setUpOnce<uTogetherBalloonGUI>();
    uTogetherCaptionGUI* caption = setUpOnce<uTogetherCaptionGUI>();
    if (balloon->mpBalloon == nullptr || caption->mpCaption == nullptr) std::abort();
    const bool qk = nPairReasoningGUI::setQK();
    const uint8_t* captionBytes = bytes + uTogetherBalloonGUI::RECORD_BYTES;
    balloon->restore(bytes);
    qk ? caption->restoreQK(captionBytes) : caption->restoreVX(captionBytes);
    for (int frame = 0; frame < 4; ++frame) {
        for (uAppGUI* gui : {static_cast<uAppGUI*>(balloon), static_cast<uAppGUI*>(caption)}) {
            gui->move();
            gui->update();
        }
    }
    if (balloon->mBalloonKind < -1 || balloon->mBalloonKind >= uTogetherBalloonGUI::KIND_NUM) std::abort();
    uint8_t stored[uTogetherBalloonGUI::RECORD_BYTES] = {}, again[uTogetherBalloonGUI::RECORD_BYTES] = {};
    balloon->store(stored);
    balloon->restore(stored);
    balloon->store(again);
    if (std::memcmp(stored, again, sizeof stored) != 0) std::abort();
    uint8_t captionStored[uTogetherCaptionGUI::RECORD_BYTES] = {}, captionAgain[uTogetherCaptionGUI::RECORD_BYTES] = {};
    qk ? caption->storeQK(captionStored) : caption->storeVX(captionStored);
    if (captionStored[qk ? 8 : 4] > 1) std::abort();
    qk ? caption->restoreQK(captionStored) : caption->restoreVX(captionStored);
    qk ? caption->storeQK(captionAgain) : caption->storeVX(captionAgain);
    if (std::memcmp(captionStored, captionAgain, qk ? 9 : 5) != 0) std::abort();
    const uint8_t hidden[uTogetherBalloonGUI::RECORD_BYTES] = {0xFF, 0xFF, 0xFF, 0xFF};
    balloon->restore(hidden);
    caption->hide();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BackLogFuzzSystems systems;
    if (size < 1 + nBackLogSaveBlock::SIZE) return 0;
    systems.useSet(data[0]);
    uBackLogGUI& log = *systems.mpLog;
    log.loadFromSave(data + 1);
    checkRing(log);
    log.buildLog();
    log.open();
    for (int frame = 0; frame < 8; ++frame) systems.mpUnit->update();
    log.close();
    for (int frame = 0; frame < 8; ++frame) systems.mpUnit->update();
    checkRing(log);
    uint8_t stored[nBackLogSaveBlock::SIZE];
    std::memcpy(stored, data + 1, sizeof(stored));
    log.storeToSave(stored);
    log.loadFromSave(stored);
    checkRing(log);
    log.resetLog();
    const size_t eventcutAt = 1 + nBackLogSaveBlock::SIZE;
    if (size >= eventcutAt + uEventcutGUI::RECORD_BYTES) runEventcutRecord(systems, data + eventcutAt);
    const size_t textcutAt = eventcutAt + uEventcutGUI::RECORD_BYTES;
    if (size >= textcutAt + uTextcutGUI::RECORD_BYTES) checkTextPages(data + textcutAt);
    const size_t testimonyAt = textcutAt + uTextcutGUI::RECORD_BYTES;
    if (size >= testimonyAt + uTestimonyGUI::RECORD_BYTES) checkTestimony(systems, data + testimonyAt);
    const size_t balloonsAt = testimonyAt + uTestimonyGUI::RECORD_BYTES;
    if (size >= balloonsAt + uExamBalloonGUI::RECORD_BYTES) checkBalloons(systems, data + balloonsAt);
    const size_t spotLightAt = balloonsAt + uExamBalloonGUI::RECORD_BYTES;
    if (size >= spotLightAt + uSpotLightGUI::RECORD_BYTES) runSpotLightRecord(systems, data + spotLightAt);
    const size_t topViewIconAt = spotLightAt + uSpotLightGUI::RECORD_BYTES;
    if (size >= topViewIconAt + uTopViewIconGUI::RECORD_BYTES) runTopViewIconRecord(systems, data + topViewIconAt);
    const size_t topViewAt = topViewIconAt + uTopViewIconGUI::RECORD_BYTES;
    if (size >= topViewAt + uTopViewGUI::RECORD_BYTES) runTopViewRecord(systems, data + topViewAt);
    const size_t pairAt = topViewAt + uTopViewGUI::RECORD_BYTES;
    if (size >= pairAt + kPairRecordBytes) runPairReasoningRecord(systems, data + pairAt);
    const size_t togetherAt = pairAt + kPairRecordBytes;
    if (size >= togetherAt + uTogetherBalloonGUI::RECORD_BYTES + uTogetherCaptionGUI::RECORD_BYTES)
        runTogetherRecords(systems, data + togetherAt);
    return 0;
}
