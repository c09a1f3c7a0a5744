// The court record's plate, thumbnail slots and page arrows: pointers into
// its layout, each bound by name only when the object's class chain holds
// the expected class; a missing object disables only what uses it.
#include <cstdio>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/gui/investigation/CourtRecordTables.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjPolygon.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui/system/sGUI.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uCourtRecordGUI::cPlate, KxObject, 0);
KX_DEFINE_CLASS(uCourtRecordGUI::cThumbnail, KxObject, 0);
KX_DEFINE_CLASS(uCourtRecordGUI::cToggleButton, KxObject, 0);


namespace {

cGUIObject* childOf(cGUIInstAnimation* instance, const char* name) {
    cGUIObjRoot* root = instance != nullptr ? instance->getRootObject() : nullptr;
    return root != nullptr ? root->findByName(name) : nullptr;
}

bool isSequenceDone(cGUIInstAnimation* instance, u32 sequence) {
    return instance->getSequenceId() == sequence && instance->isFinished();
}

}  // namespace

cResource* uCourtRecordGUI::requestPicture(const char* path, u32 options) {
    sResource* manager = sResource::getInstance();
    const char* source = path != nullptr ? path : nCourtRecordTable::PLACEHOLDER_PICTURE;
    if (manager == nullptr || std::strlen(source) >= sGUI::PATH_SIZE) return nullptr;
    char localised[sGUI::PATH_SIZE];
    std::strcpy(localised, source);
    if (const sGUI* gui = sGUI::getInstance()) gui->replaceLanguageCode(localised, source, 0);
    return manager->getResource(&rTexture::DTI, localised, options);
}

void uCourtRecordGUI::putTexture(cGUIObject* picture, u32 entry, cResource* texture) {
    sResource* manager = sResource::getInstance();
    if (picture == nullptr || picture->mpLayout == nullptr || manager == nullptr || texture == nullptr) return;
    if (!texture->isLoaded() || !texture->isKindOf(&rTexture::DTI) || picture->mpLayout->findTexture(entry) == nullptr) return;
    manager->addRef(texture);
    if (cResource* previous = picture->mpLayout->setTexture(entry, texture)) manager->release(previous);
    if (picture->isKindOf(&cGUIObjTexture::DTI)) static_cast<cGUIObjTexture*>(picture)->refreshTexture();
}

void uCourtRecordGUI::putPicture(cGUIObject* picture, u32 entry, const char* path) {
    if (picture == nullptr || picture->mpLayout == nullptr) return;
    cResource* texture = requestPicture(path, sResource::OPTION_SYNC);
    putTexture(picture, entry, texture);
    if (texture != nullptr) sResource::getInstance()->release(texture);
}

const char* uCourtRecordGUI::captionObjectName() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0 ? "m_ex_jpn" : "m_ex_eng";
}

// ---- The plate ----

void uCourtRecordGUI::cPlate::bind(cGUIInstAnimation* instance) {
    mpInstance = instance;
    mpName = kxCast<cGUIObjMessage>(childOf(instance, "m_name"));
    mpCaption = kxCast<cGUIObjMessage>(childOf(instance, captionObjectName()));
    mpBase = childOf(instance, "evi_base");
    mpPicture = kxCast<cGUIObjTexture>(childOf(instance, "pg_evi"));
    mpLoupe = childOf(instance, "t_loupe");
}

void uCourtRecordGUI::cPlate::setPicture(const char* path) { putPicture(mpPicture, PICTURE_ENTRY, path); }

void uCourtRecordGUI::cPlate::setLoupeVisible(bool on) {
    if (mpLoupe != nullptr) mpLoupe->setVisible(on);
}

void uCourtRecordGUI::cPlate::setPosY(f32 y) {
    if (mpInstance != nullptr) mpInstance->setPosY(y);
}

void uCourtRecordGUI::cPlate::setTexts(const char* name, const char* caption) {
    uAppGUI::showMessageText(mpName, name);
    uAppGUI::showMessageText(mpCaption, caption);
}

void uCourtRecordGUI::cPlate::update() {
    if (mpInstance == nullptr || !mpInstance->isFinished()) return;
    switch (mpInstance->getSequenceId()) {
    case 2:
    case 1000026: mpInstance->setSequenceId(1); break;
    case 3:
    case 1000025: mpInstance->setSequenceId(10012); break;
    case 1000024: mpInstance->setSequenceId(1000023); break;
    default: break;
    }
}

// ---- The thumbnail slots ----

u32 uCourtRecordGUI::cThumbnail::textureEntry(u32 slot) {
    static constexpr u32 kEntries[SLOT_NUM] = {13, 12, 11, 10, 9, 14, 15, 18, 17, 20, 19, 16, 29, 32, 33, 34, 35, 36};
    return slot < SLOT_NUM ? kEntries[slot] : kEntries[0];
}

void uCourtRecordGUI::cThumbnail::bind(cGUIInstance* owner, cGUIObjChildAnimationRoot* child, s32 slot) {
    mpOwner = owner;
    mpChild = child;
    mSlot = slot;
    cGUIObjRoot* root = child != nullptr ? child->getChildRoot() : nullptr;
    mpPicture = kxCast<cGUIObjTexture>(root != nullptr ? root->findByName("pg_image") : nullptr);
    showEntry();
}

void uCourtRecordGUI::cThumbnail::showEntry() {
    if (mpPicture != nullptr) mpPicture->setTexture(textureEntry(u32(mSlot)));
}

void uCourtRecordGUI::cThumbnail::setPicture(const char* path) {
    if (mpChild != nullptr) putPicture(mpPicture, textureEntry(u32(mSlot)), path);
}

void uCourtRecordGUI::cThumbnail::setTexture(cResource* texture) {
    if (mpChild != nullptr) putTexture(mpPicture, textureEntry(u32(mSlot)), texture);
}

void uCourtRecordGUI::cThumbnail::setState(bool selected, bool visible) {
    if (mpChild == nullptr) return;
    if (selected || mOccupied != 0) {
        mpChild->setVisible(true);
        mChildSequence = selected ? SEQ_SELECTED : SEQ_OCCUPIED;
    } else {
        mChildSequence = SEQ_EMPTY;
        mpChild->setVisible(visible);
    }
    reapply();
}

void uCourtRecordGUI::cThumbnail::reapply() {
    if (mpChild == nullptr) return;
    mpChild->setChildSequenceId(mChildSequence);
    // The child's animation rebuilt its objects: find the picture again.
    cGUIObjRoot* root = mpChild->getChildRoot();
    mpPicture = kxCast<cGUIObjTexture>(root != nullptr ? root->findByName("pg_image") : nullptr);
    showEntry();
}

bool uCourtRecordGUI::cThumbnail::hitTest(const KxVector2& point) const {
    if (mpChild == nullptr || mpOwner == nullptr || !mpOwner->getVisible()) return false;
    cGUIObjRoot* root = mpChild->getChildRoot();
    cGUIObject* hit = root != nullptr ? root->findByName("pg_hit") : nullptr;
    return hit != nullptr && mpOwner->hitTestObject(hit, point, 1.0f);
}

// ---- The page arrows ----

void uCourtRecordGUI::cToggleButton::setShown(bool on) {
    if (mpInstance != nullptr) mpInstance->setSequenceId(on ? SEQ_SHOWN : SEQ_HIDDEN);
}

void uCourtRecordGUI::cToggleButton::press() {
    if (mpInstance != nullptr && mpInstance->getSequenceId() == SEQ_SHOWN) mpInstance->setSequenceId(SEQ_PRESSED);
}

void uCourtRecordGUI::cToggleButton::update() {
    if (mpInstance != nullptr && isSequenceDone(mpInstance, SEQ_PRESSED)) mpInstance->setSequenceId(SEQ_SHOWN);
}

bool uCourtRecordGUI::cToggleButton::hitTest(const KxVector2& point) const {
    if (mpInstance == nullptr || !mpInstance->getVisible() || mpInstance->getOwner() == nullptr) return false;
    return mpInstance->getOwner()->hitTestInstance(mpInstance, point, 1.0f);
}

// ---- Binding the record's layout ----

void uCourtRecordGUI::bindParts() {
    mpThumbnailInstance = kxCast<cGUIInstAnimation>(findInstance("i_thumbnail"));
    for (u32 k = 0; k < cThumbnail::SLOT_NUM; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "a_child_thumbnail%02u", k);
        mThumbnails[k].bind(mpThumbnailInstance, kxCast<cGUIObjChildAnimationRoot>(childOf(mpThumbnailInstance, name)),
                            s32(k));
    }
    mArrows[ARROW_LEFT].mpInstance = kxCast<cGUIInstAnimation>(findInstance("i_cursor_L"));
    mArrows[ARROW_RIGHT].mpInstance = kxCast<cGUIInstAnimation>(findInstance("i_cursor_R"));
    mPlate.bind(kxCast<cGUIInstAnimation>(findInstance("i_plate")));
    mpPageIndicator = kxCast<cGUIInstAnimation>(findInstance("a_testimony"));
    if (mpPageIndicator != nullptr) mpPageIndicator->setVisible(false);
    mpGroupInstance = kxCast<cGUIInstNull>(findInstance("Null_alpha"));
    mpSwipeObject = kxCast<cGUIObjNull>(childOf(mpThumbnailInstance, "Null"));
    mpSwipeHitObject = kxCast<cGUIObjPolygon>(childOf(mpThumbnailInstance, "base"));
}

void uCourtRecordGUI::releaseResource() {
    uAppGUI::releaseResource();
    bindParts();
}
