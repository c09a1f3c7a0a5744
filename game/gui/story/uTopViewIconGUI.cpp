#include "game/gui/story/uTopViewIconGUI.h"

#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/SaveBlocks.h"
#include "game/scenario/QKScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjTexture.h"
#include "render/camera/sCamera.h"

KX_DEFINE_CLASS(uTopViewIconGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTopViewIconGUI::cIcon, KxObject, 0);

namespace {

constexpr const char* kTopViewIconInstance = "i_demo";
constexpr const char* kTopViewIconObject = "icon";
constexpr u32 kTopViewIconShownAt = 2;
constexpr u32 kTopViewIconLooksAt = 4;
constexpr u32 kTopViewIconPlacesAt = 8;
constexpr u32 kTopViewIconVisibleAt = 40;

// Viewport pixels per layout unit on each axis; false for a viewport
// without size (a headless or minimised target): the icon keeps its place.
bool topViewIconViewportScale(f32& scaleX, f32& scaleY) {
    const sCamera* cameras = sCamera::getInstance();
    if (cameras == nullptr) return false;
    const KxRect region = cameras->getViewport(0).mRegion;
    const f32 width = f32(region.right - region.left);
    const f32 height = f32(region.bottom - region.top);
    if (!(width > 0.0f) || !(height > 0.0f)) return false;
    scaleX = width / uTopViewIconGUI::LAYOUT_WIDTH;
    scaleY = height / uTopViewIconGUI::LAYOUT_HEIGHT;
    return true;
}

// A place in whole layout units for the record: truncated, saturated at the
// s32 range (a loaded 2^31 comes back as a float just past it), 0 when not
// finite.
s32 topViewIconWholeUnits(f32 value) {
    if (!std::isfinite(value)) return 0;
    constexpr f32 kLow = -2147483648.0f, kHigh = 2147483520.0f;
    return s32(value < kLow ? kLow : value > kHigh ? kHigh : value);
}

}  // namespace

// ---- One icon ----

void uTopViewIconGUI::cIcon::bind(uAppGUI& gui, cGUIInstance* instance) {
    mpInst = kxCast<cGUIInstNull>(instance);
    cGUIObject* object = mpInst != nullptr ? gui.findChild(mpInst, kTopViewIconObject) : nullptr;
    mpObj = kxCast<cGUIObjTexture>(object);
    mLook = LOOK_A;
    if (mpInst == nullptr) return;
    mpInst->setVisible(false);
    mpInst->setSclX(mScale);
    mpInst->setSclY(mScale);
}

void uTopViewIconGUI::cIcon::setLook(s32 look) {
    if (mpObj == nullptr) return;
    mLook = look;
    if (look == LOOK_A) mpObj->setTextureRect(mLookA);
    if (look == LOOK_B) mpObj->setTextureRect(mLookB);
}

void uTopViewIconGUI::cIcon::setVisible(bool on) {
    if (mpInst != nullptr) mpInst->setVisible(on);
}

bool uTopViewIconGUI::cIcon::isVisible() const { return mpInst != nullptr && mpInst->getVisible(); }

// ---- The set ----

uTopViewIconGUI::uTopViewIconGUI() : uAppGUI(LAYOUT) {}

// The scenario learns that the icons are gone.
uTopViewIconGUI::~uTopViewIconGUI() {
    ::sScenario* scenario = ::sScenario::getCurrent();
    if (scenario != nullptr && scenario->isKindOf(&nQK::sScenario::DTI))
        static_cast<nQK::sScenario*>(scenario)->setIconMode(nQK::sScenario::ICON_MODE_CLOSED);
}

// Icon 0 is the layout's own instance; icons 1-3 are copies under its parent.
void uTopViewIconGUI::init() {
    reload(true);
    setShown(false);
    setPriority(PRIORITY);
    cGUIInstance* source = findInstance(kTopViewIconInstance);
    if (source != nullptr && !source->isKindOf(&cGUIInstAnimation::DTI)) source = nullptr;
    mIcon[0].bind(*this, source);
    for (s32 i = 1; i < ICON_NUM; ++i) {
        cGUIInstance* copy = source != nullptr ? cloneInstance(source) : nullptr;
        if (copy != nullptr) {
            if (cGUIInstance* parent = source->getParent()) parent->addChild(copy);
            copy->setActive(true);
        }
        mIcon[i].bind(*this, copy);
    }
    mSetUp = true;
    if (mRecordPending) applyRecord(mPendingRecord);
    mRecordPending = false;
}

void uTopViewIconGUI::addIcon(s32 x, s32 y, s32 look) {
    if (mIconNum < 0 || mIconNum >= ICON_NUM) return;
    f32 scaleX = 0.0f, scaleY = 0.0f;
    cIcon& icon = mIcon[mIconNum];
    if (icon.mpInst != nullptr && topViewIconViewportScale(scaleX, scaleY)) {
        icon.mpInst->setPosX(f32(x) / scaleX);
        icon.mpInst->setPosY(f32(y) / scaleY);
    }
    icon.setLook(look);
    icon.setVisible(isShown());
    ++mIconNum;
}

void uTopViewIconGUI::showPlaced(bool on) {
    setShown(on);
    for (s32 i = 0; i < mIconNum; ++i) mIcon[i].setVisible(on);
}

void uTopViewIconGUI::showIcons() { showPlaced(true); }
void uTopViewIconGUI::hideIcons() { showPlaced(false); }

void uTopViewIconGUI::resetIcons() {
    mIconNum = 0;
    for (cIcon& icon : mIcon) icon.setVisible(false);
}

// ---- Save record ----

void uTopViewIconGUI::storeToSave(u8* record) const {
    std::memset(record, 0, RECORD_BYTES);
    record[0] = u8(u32(mIconNum));
    record[1] = u8(u32(mIconNum) >> 8);  // the count is an s16
    record[kTopViewIconShownAt] = isShown() ? 1 : 0;
    for (s32 i = 0; i < ICON_NUM; ++i) {
        const cIcon& icon = mIcon[i];
        record[kTopViewIconLooksAt + i] = u8(icon.mLook);
        const u32 place = kTopViewIconPlacesAt + 8 * u32(i);
        nSaveBlock::writeU32(record, place, u32(icon.mpInst != nullptr ? topViewIconWholeUnits(icon.mpInst->getPosX()) : 0));
        nSaveBlock::writeU32(record, place + 4, u32(icon.mpInst != nullptr ? topViewIconWholeUnits(icon.mpInst->getPosY()) : 0));
        record[kTopViewIconVisibleAt + i] = icon.isVisible() ? 1 : 0;
    }
}

void uTopViewIconGUI::loadFromSave(const u8* record) {
    if (mSetUp) return applyRecord(record);
    std::memcpy(mPendingRecord, record, RECORD_BYTES);
    mRecordPending = true;
}

void uTopViewIconGUI::applyRecord(const u8* record) {
    const s32 count = s16(nSaveBlock::readU16(record, 0));
    mIconNum = count >= 0 && count <= ICON_NUM ? count : 0;
    for (s32 i = 0; i < ICON_NUM; ++i) {
        cIcon& icon = mIcon[i];
        icon.setLook(s8(record[kTopViewIconLooksAt + i]));
        if (icon.mpInst == nullptr) continue;
        const u32 place = kTopViewIconPlacesAt + 8 * u32(i);
        icon.mpInst->setPosX(f32(s32(nSaveBlock::readU32(record, place))));
        icon.mpInst->setPosY(f32(s32(nSaveBlock::readU32(record, place + 4))));
        icon.setVisible(record[kTopViewIconVisibleAt + i] != 0);
    }
    setShown(record[kTopViewIconShownAt] != 0);
}
