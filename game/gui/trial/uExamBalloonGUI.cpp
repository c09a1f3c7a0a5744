#include "game/gui/trial/uExamBalloonGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(uExamBalloonGUI, uAppGUI, 0);

uExamBalloonGUI::uExamBalloonGUI() : uAppGUI(nullptr) {
    sAppUnit* units = sAppUnit::getInstance();
    for (cUnitRef& ref : mBalloons) {
        auto* balloon = kxNew<uExamBalloonGUIImpl>();
        if (balloon == nullptr) continue;
        // The owner steps its balloons; the unit manager only holds them.
        balloon->setOwnerStepped(true);
        const u64 group = 0;
        if (units != nullptr) units->addUnit(sAppUnit::LINE_GUI, balloon, &group);
        ref.set(balloon);
    }
}

uExamBalloonGUI::~uExamBalloonGUI() { deleteBalloons(); }

// Balloons the unit manager holds are asked to go; the others are ours.
void uExamBalloonGUI::deleteBalloons() {
    for (cUnitRef& ref : mBalloons) {
        cUnit* balloon = ref.get();
        ref.set(nullptr);
        if (balloon == nullptr) continue;
        if (balloon->getMoveLine() != cUnit::MOVE_LINE_NONE && sAppUnit::getInstance() != nullptr)
            balloon->requestDelete();
        else
            kxDelete(balloon);
    }
}

void uExamBalloonGUI::requestDelete() {
    deleteBalloons();
    uAppGUI::requestDelete();
}

uExamBalloonGUIImpl* uExamBalloonGUI::getBalloon(u32 index) const {
    cUnit* unit = index < BALLOON_NUM ? mBalloons[index].get() : nullptr;
    return kxCast<uExamBalloonGUIImpl>(unit);
}

void uExamBalloonGUI::init() {
    reload(true);
    for (u32 i = 0; i < BALLOON_NUM; ++i) {
        uExamBalloonGUIImpl* balloon = getBalloon(i);
        if (balloon == nullptr) return;
        balloon->init();
    }
}

void uExamBalloonGUI::update() {
    for (u32 i = 0; i < BALLOON_NUM; ++i) {
        uExamBalloonGUIImpl* balloon = getBalloon(i);
        if (balloon == nullptr) return;
        balloon->step();
    }
    uAppGUI::update();
}

template <s32 uExamBalloonGUIImpl::*Id>
uExamBalloonGUIImpl* uExamBalloonGUI::findActive(s32 character) const {
    for (u32 i = 0; i < BALLOON_NUM; ++i) {
        uExamBalloonGUIImpl* balloon = getBalloon(i);
        if (balloon != nullptr && balloon->isActive() && balloon->*Id == character) return balloon;
    }
    return nullptr;
}

uExamBalloonGUIImpl* uExamBalloonGUI::firstInactive() const {
    for (u32 i = 0; i < BALLOON_NUM; ++i) {
        uExamBalloonGUIImpl* balloon = getBalloon(i);
        if (balloon != nullptr && !balloon->isActive()) return balloon;
    }
    return nullptr;
}

void uExamBalloonGUI::openBalloonQK(s32 character, bool left) {
    if (findActive<&uExamBalloonGUIImpl::mChrIdQK>(character) != nullptr) return;
    if (uExamBalloonGUIImpl* balloon = firstInactive()) balloon->openQK(character, left);
}

void uExamBalloonGUI::openBalloonVX(s32 character, bool left) {
    if (findActive<&uExamBalloonGUIImpl::mChrIdVX>(character) != nullptr) return;
    if (uExamBalloonGUIImpl* balloon = firstInactive()) balloon->openVX(character, left);
}

void uExamBalloonGUI::closeBalloonQK(s32 character) {
    if (uExamBalloonGUIImpl* balloon = findActive<&uExamBalloonGUIImpl::mChrIdQK>(character)) balloon->close();
}

void uExamBalloonGUI::closeBalloonVX(s32 character) {
    if (uExamBalloonGUIImpl* balloon = findActive<&uExamBalloonGUIImpl::mChrIdVX>(character)) balloon->close();
}

void uExamBalloonGUI::closeAll() {
    for (u32 i = 0; i < BALLOON_NUM; ++i) {
        uExamBalloonGUIImpl* balloon = getBalloon(i);
        if (balloon != nullptr && balloon->isActive()) balloon->hide();
    }
}

bool uExamBalloonGUI::isAnimating() const {
    for (u32 i = 0; i < BALLOON_NUM; ++i) {
        const uExamBalloonGUIImpl* balloon = getBalloon(i);
        if (balloon != nullptr && balloon->isActive() && balloon->isAnimating()) return true;
    }
    return false;
}

void uExamBalloonGUI::storeState(u8* record) const {
    for (u32 i = 0; i < BALLOON_NUM; ++i)
        if (const uExamBalloonGUIImpl* balloon = getBalloon(i)) balloon->storeState(record + i * uExamBalloonGUIImpl::RECORD_BYTES);
}

void uExamBalloonGUI::restoreState(const u8* record) {
    for (u32 i = 0; i < BALLOON_NUM; ++i)
        if (uExamBalloonGUIImpl* balloon = getBalloon(i)) balloon->restoreState(record + i * uExamBalloonGUIImpl::RECORD_BYTES);
}
