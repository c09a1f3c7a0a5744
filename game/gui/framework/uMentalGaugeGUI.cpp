#include "game/gui/framework/uMentalGaugeGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/scenario/sScenario.h"

KX_DEFINE_CLASS(uMentalGaugeGUI, uAppGUI, 0);

void uMentalGaugeGUI::storeState(u8* record) const {
    std::memcpy(record, &mGaugeState, sizeof(s32));
    std::memcpy(record + sizeof(s32), &mShownLife, sizeof(s32));
}

void uMentalGaugeGUI::restoreState(const u8* record) {
    std::memcpy(&mGaugeState, record, sizeof(s32));
    std::memcpy(&mShownLife, record + sizeof(s32), sizeof(s32));
}

void uMentalGaugeGUI::applyDamage() {
    if (::sScenario* scenario = ::sScenario::getCurrent()) {
        const s32 life = scenario->getLife() - mPenalty;
        scenario->setLife(life > 0 ? life : 0);
    }
    mPenalty = 0;
    mGaugeState = 4;
    mDamageLeft = mDamageFrames;
}

// A damage that applyDamage started settles into the shown state.
void uMentalGaugeGUI::move() {
    if (mDamageLeft > 0 && --mDamageLeft == 0 && mGaugeState == 4) mGaugeState = 2;
}
