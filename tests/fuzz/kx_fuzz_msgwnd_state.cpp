// Restores fuzzer bytes as an 80-byte message-window slot (the window's own
// words and bytes, the name tag's record at 12, the next icon's at 28, the
// caption's at 36, which the window hands to the children it made) and an
// 8-byte life-gauge record, under the episode set and life the next two
// bytes choose, then runs 60 frames over the sample data set's layouts of
// the window family and the gauge. The restored states must stay inside
// their tables and the opacities inside 0..1.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "GUITextFuzzSupport.h"
#include "app/unit/cUnitRef.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/gui/message/uNextIconGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/unit/sAppUnit.h"
#include "gui/layout/rGUI.h"
#include "sampledata/MessageWindowLayouts.h"
#include "app/resource/sResource.h"

namespace {

constexpr size_t WINDOW_BYTES = uMsgWndGUI::RECORD_BYTES;
constexpr size_t GAUGE_BYTES = uMentalGaugeGUI::RECORD_BYTES;

// The sample layouts of the window family and the gauge, entered at their
// paths as loaded.
sResource* layouts() {
    sResource* manager = kxNew<sResource>();
    static std::vector<std::vector<uint8_t>> images;
    for (const auto& [path, layout] : nSampleData::msgWndLayouts()) {
        images.push_back(nGuiLayoutFixture::build(layout).bytes);
        auto* entry = static_cast<rGUI*>(manager->createEntry(&rGUI::DTI, path.c_str(), 0, 0));
        if (entry == nullptr || !entry->loadImage(images.back().data(), u32(images.back().size()))) std::abort();
        entry->addState(cResource::STATE_LOADED);
    }
    return manager;
}

struct Systems {
    sAppGUI* mpGUI = fuzzGUI<sAppGUI>();
    sResource* mpResource = layouts();
    sAppUnit* mpUnit = kxNew<sAppUnit>();
    sLauncher* mpLauncher = kxNew<sLauncher>();
    sAppFlag* mpFlag = kxNew<sAppFlag>();
    nQK::sScenario* mpScenario = kxNew<nQK::sScenario>();
    uMsgWndGUI* mpWindow = nullptr;
    uNameTagGUI* mpTag = nullptr;
    uNextIconGUI* mpIcon = nullptr;
    uMsgCaptionGUI* mpCaption = nullptr;
    uMentalGaugeGUI* mpGauge = kxNew<uMentalGaugeGUI>();
    Systems() {
        // The manager makes the window, and the window its children.
        mpGUI->open(0);
        cUnit* window = mpGUI->peekGUI(0);
        if (window == nullptr || !window->isKindOf(&uMsgWndGUI::DTI)) std::abort();
        mpWindow = static_cast<uMsgWndGUI*>(window);
        mpTag = mpWindow->getNameTag();
        mpIcon = mpWindow->getNextIcon();
        mpCaption = mpWindow->getCaption();
        if (mpTag == nullptr || mpIcon == nullptr || mpCaption == nullptr) std::abort();
        const u64 mask = 0;
        if (!mpUnit->addUnit(16, mpGauge, &mask)) std::abort();
        mpUnit->update();
    }
};

void check(const Systems& s) {
    const uMsgWndGUI& w = *s.mpWindow;
    if (w.getRoutine() > uMsgWndGUI::RNO_FLASHING || w.getStyle() > uMsgWndGUI::STYLE_CLOSED) std::abort();
    if (!std::isfinite(w.mAlphaScale) || w.mAlphaScale < 0.0f || w.mAlphaScale > 1.0f) std::abort();
    for (f32 v : w.mBaseCoord)
        if (!std::isfinite(v)) std::abort();
    if (w.mTextShown > 1 || w.mMarkerShown > 1) std::abort();
    if (s.mpTag->getStyleState() > uNameTagGUI::STYLE_HELD || s.mpTag->mCounter < 0 || s.mpTag->mCounter > 2) std::abort();
    if (s.mpIcon->mMode < 0 || s.mpIcon->mMode > uNextIconGUI::MODE_DEMO) std::abort();
    if (!std::isfinite(s.mpIcon->mAlpha) || s.mpIcon->mAlpha < 0.0f || s.mpIcon->mAlpha > 1.0f) std::abort();
    if (s.mpGauge->mGaugeState < 0 || s.mpGauge->mGaugeState > uMentalGaugeGUI::DISAPPEARING || s.mpGauge->mDamage < 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Systems systems;
    if (size < WINDOW_BYTES + GAUGE_BYTES + 2) return 0;
    systems.mpLauncher->changeEpisodeSet(data[WINDOW_BYTES + GAUGE_BYTES] % 4);
    systems.mpScenario->mLife = static_cast<int8_t>(data[WINDOW_BYTES + GAUGE_BYTES + 1]);
    const s32 life = systems.mpScenario->mLife;
    systems.mpWindow->restoreState(data);
    systems.mpGauge->restoreState(data + WINDOW_BYTES);
    check(systems);
    for (int frame = 0; frame < 60; ++frame) {
        cUnitRefList::getInstance().update();
        systems.mpUnit->update();
        check(systems);
    }
    // A penalty never raises the life.
    systems.mpGauge->applyDamage();
    if (systems.mpScenario->mLife > life && life >= 0) std::abort();
    return 0;
}
