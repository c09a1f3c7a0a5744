#include "game/setqk/stage/uNotGuiltyEffectCtrl.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/rEffectList.h"
#include "game/camera/uAppEffect.h"
#include "game/resource/sAppResource.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(uNotGuiltyEffectCtrl, uAppUnit, 0);

namespace {

// "エフェクトを再生する席"
constexpr const char kSeatProperty[] =
    "\x83\x47\x83\x74\x83\x46\x83\x4E\x83\x67\x82\xF0\x8D\xC4\x90\xB6\x82\xB7\x82\xE9\x90\xC8";

}  // namespace

uNotGuiltyEffectCtrl::~uNotGuiltyEffectCtrl() { deleteEffects(); }

void uNotGuiltyEffectCtrl::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::accessor<&uNotGuiltyEffectCtrl::getSeat, &uNotGuiltyEffectCtrl::setSeat>(this, kSeatProperty,
                                                                                               KX_PROP_TYPE_S32));
    uAppUnit::buildPropertyList(list);
}

void uNotGuiltyEffectCtrl::init() {
    uAppUnit::init();
    setup();
}

void uNotGuiltyEffectCtrl::setup() {
    sResource* resources = sResource::getInstance();
    sAppUnit* units = sAppUnit::getInstance();
    if (resources == nullptr || units == nullptr) return;
    for (u32 seat = 0; seat < SEAT_NUM; ++seat) {
        if (mEffects[seat].get() != nullptr) continue;
        cResource* list = resources->getResource(&rEffectList::DTI, EFFECT_PATHS[seat], sResource::OPTION_SYNC);
        if (list == nullptr) return;
        auto* effect = kxNew<uAppEffect>();
        if (effect != nullptr) effect->setEffectList(list);
        resources->release(list);
        if (effect == nullptr || !units->addUnit(sAppUnit::LINE_EFFECT, effect, nullptr)) {
            kxDelete(effect);
            return;
        }
        mEffects[seat].set(effect);
        effect->setShown(false);
    }
}

void uNotGuiltyEffectCtrl::showSeat(s32 seat, bool shown) const {
    if (seat < 0 || seat >= s32(SEAT_NUM)) return;
    if (cUnit* effect = mEffects[seat].get()) effect->setShown(shown);
}

void uNotGuiltyEffectCtrl::setSeat(s32 value) {
    const s32 seat = u32(value) > u32(NO_SEAT) ? NO_SEAT : value;
    if (seat != mSeat) showSeat(mSeat, false);
    mSeat = seat;
    showSeat(mSeat, true);
}

void uNotGuiltyEffectCtrl::deleteEffects() {
    for (cUnitRef& ref : mEffects) {
        if (cUnit* effect = ref.get()) effect->requestDelete();
        ref.set(nullptr);
    }
}

void uNotGuiltyEffectCtrl::requestDelete() {
    deleteEffects();
    uAppUnit::requestDelete();
}
