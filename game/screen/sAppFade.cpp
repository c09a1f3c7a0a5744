#include "game/screen/sAppFade.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(sAppFade, cSystem, 0);

namespace {

constexpr KxVector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr KxColor kOpaqueBlack{0, 0, 0, 255};

// Files a new unit on `line` with the keep group into `ref`, unless `ref`
// holds one already; a unit that cannot be filed is deleted.
void createInto(cUnitRef& ref, cUnit* unit, u32 line) {
    sAppUnit* units = sAppUnit::getInstance();
    const u64 mask = sAppUnit::GROUP_KEEP;
    if (unit != nullptr && (units == nullptr || !units->addUnit(line, unit, &mask))) {
        kxDelete(unit);
        unit = nullptr;
    }
    ref.set(unit);
}

template <class Unit>
void createMissing(cUnitRef& ref, u32 line) {
    if (ref.get() == nullptr) createInto(ref, kxNew<Unit>(), line);
}

bool moving(const cUnitRef& ref) {
    const cUnit* unit = ref.get();
    return unit != nullptr && static_cast<const uFader*>(unit)->isMoving();
}

}  // namespace

sAppFade* sAppFade::mpInstance = nullptr;

sAppFade::sAppFade() { mpInstance = this; }

sAppFade::~sAppFade() {
    for (cUnitRef* ref :
         {&mpMasterFader, &mpDispFader, &mpModelFader, &mpScreenFrame, &mpBgFader, &mpEvFader, &mpBokehFader}) {
        if (cUnit* unit = ref->get()) unit->requestDelete();
        ref->set(nullptr);
    }
    if (mpInstance == this) mpInstance = nullptr;
}

void sAppFade::buildPropertyList(KxPropertyList& list) {
    const auto reference = [&](const char* name, cUnitRef& ref) {
        list.add(KxProperty::field(this, name, KX_PROP_TYPE_CLASSREF, ref.targetSlot(), KX_PROP_REFERENCE));
    };
    reference("mpMasterFader[ APP_DISP_M ]", mpMasterFader);
    reference("mpMasterFader", mpMasterFader);
    reference("mpModelFader", mpModelFader);
    reference("mpBgFader", mpBgFader);
    reference("mpEvFader", mpEvFader);
    reference("mpBokehFader", mpBokehFader);
    cSystem::buildPropertyList(list);
}

void sAppFade::update() { kxTraceCall("sAppFade", "update"); }

void sAppFade::createFaders() {
    createMissing<uMasterFader>(mpMasterFader, sAppUnit::LINE_NOPAUSE_FADE);
    createMissing<uDispFader>(mpDispFader, sAppUnit::LINE_FADE);
    createMissing<uScrnFader>(mpModelFader, sAppUnit::LINE_FADE);
    createMissing<uScreenFrame>(mpScreenFrame, sAppUnit::LINE_NOPAUSE_FADE);
    if (mpBgFader.get() == nullptr) createInto(mpBgFader, uBgFader::create(uBgFader::KIND_BACKGROUND), sAppUnit::LINE_FADE);
    if (mpEvFader.get() == nullptr) createInto(mpEvFader, uBgFader::create(uBgFader::KIND_EVENT), sAppUnit::LINE_FADE);
    mpPendingStep = [](sAppFade& fade) { fade.createBokehFader(); };
}

void sAppFade::runPendingStep() {
    if (mpPendingStep == nullptr) return;
    const Step step = mpPendingStep;
    mpPendingStep = nullptr;
    step(*this);
}

void sAppFade::createBokehFader() { createMissing<uBokehFader>(mpBokehFader, sAppUnit::LINE_FADE); }

bool sAppFade::isFading() const {
    for (const cUnitRef* ref : {&mpMasterFader, &mpDispFader, &mpModelFader, &mpBgFader, &mpEvFader, &mpBokehFader}) {
        if (moving(*ref)) return true;
    }
    return false;
}

void sAppFade::fadeOutMaster(f32 frames) {
    if (uMasterFader* master = getMasterFader()) master->start(0.0f, 1.0f, frames, kOpaqueBlack);
}

void sAppFade::fadeInAll(f32 frames) {
    if (uMasterFader* master = getMasterFader()) master->start(1.0f, 0.0f, frames, master->mColor);
    if (uDispFader* display = getDispFader()) display->start(1.0f, 0.0f, frames, display->getDisplayMode());
    if (uScrnFader* model = getModelFader()) model->fadeIn(frames);
    for (uBgFader* fader : {getBgFader(), getEvFader()}) {
        if (fader != nullptr) fader->start(fader->getCurrent(), kWhite, frames);
    }
    if (uBokehFader* bokeh = getBokehFader()) bokeh->start(bokeh->mEnd.x, 0.0f, frames);
}

void sAppFade::storeState(u8* block) const {
    if (const uScrnFader* model = getModelFader()) model->storeState(block + SLOT_MODEL * SLOT_BYTES);
    if (const uBgFader* background = getBgFader()) background->storeState(block + SLOT_BACKGROUND * SLOT_BYTES);
    if (const uBgFader* event = getEvFader()) event->storeState(block + SLOT_EVENT * SLOT_BYTES);
    if (const uBokehFader* bokeh = getBokehFader()) bokeh->storeState(block + SLOT_BOKEH * SLOT_BYTES);
    if (const uDispFader* display = getDispFader()) display->storeState(block + SLOT_DISPLAY * SLOT_BYTES);
}

void sAppFade::loadState(const u8* block) {
    if (uScrnFader* model = getModelFader()) model->restoreState(block + SLOT_MODEL * SLOT_BYTES);
    if (uBgFader* background = getBgFader()) background->restoreState(block + SLOT_BACKGROUND * SLOT_BYTES);
    if (uBgFader* event = getEvFader()) event->restoreState(block + SLOT_EVENT * SLOT_BYTES);
    if (uBokehFader* bokeh = getBokehFader()) bokeh->restoreState(block + SLOT_BOKEH * SLOT_BYTES);
    if (uDispFader* display = getDispFader()) display->restoreState(block + SLOT_DISPLAY * SLOT_BYTES);
}
