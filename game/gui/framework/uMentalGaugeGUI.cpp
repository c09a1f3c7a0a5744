#include "game/gui/framework/uMentalGaugeGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uMentalGaugeGUI, uAppGUI, 0);

void uMentalGaugeGUI::storeState(u8* record) const {
    std::memcpy(record, &mGaugeState, sizeof(s32));
    std::memcpy(record + sizeof(s32), &mShownLife, sizeof(s32));
}

void uMentalGaugeGUI::restoreState(const u8* record) {
    std::memcpy(&mGaugeState, record, sizeof(s32));
    std::memcpy(&mShownLife, record + sizeof(s32), sizeof(s32));
}
