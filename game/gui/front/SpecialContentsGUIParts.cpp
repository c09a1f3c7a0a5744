#include "game/gui/front/SpecialContentsGUIParts.h"

#include "app/resource/sResource.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sInputAction.h"
#include "game/gui/framework/uAppGUI.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui/object/cGUIObject.h"
#include "render/texture/rTexture.h"

namespace {

// The extras' tables of the flag store, each six words apart.
constexpr u32 kSeenTableStride = 6;

// The words of the table that holds `word` and the first bit's offset in it.
u32* seenTableOf(u32 word, u32& count, u32& first) {
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags == nullptr) return nullptr;
    // The add-on tables are one word each, between and after the others.
    if (word == nSpecialContents::WORD_ART_ADD_ON || word == nSpecialContents::WORD_SONG_ADD_ON) {
        first = 0;
        count = 1;
        return word == nSpecialContents::WORD_ART_ADD_ON ? flags->mArtDLCNewFlag.mRaw : flags->mSongDLCNewFlag.mRaw;
    }
    first = word % kSeenTableStride;
    switch (word / kSeenTableStride) {
    case 1: count = 3; return flags->mMusicSongsNewFlag.mRaw;
    case 2: count = 3; return flags->mMusicVoiceNewFlag.mRaw;
    case 3: count = 3; return flags->mArtNewFlag.mRaw;
    case 4: count = 2; return flags->mExtraNewFlag.mRaw;
    default: break;
    }
    return nullptr;
}

u32* seenWordOf(u32 word, s32 bit) {
    u32 count = 0;
    u32 first = 0;
    u32* table = seenTableOf(word, count, first);
    if (table == nullptr || bit < 0) return nullptr;
    const u32 index = first + u32(bit) / 32;
    return index < count ? &table[index] : nullptr;
}

}  // namespace

bool nSpecialContents::isSeen(u32 word, s32 bit) {
    const u32* w = seenWordOf(word, bit);
    return w != nullptr && (*w >> (u32(bit) % 32) & 1u) != 0;
}

void nSpecialContents::setSeen(u32 word, s32 bit, bool seen) {
    u32* w = seenWordOf(word, bit);
    if (w == nullptr) return;
    const u32 mask = 1u << (u32(bit) % 32);
    *w = seen ? (*w | mask) : (*w & ~mask);
}

void nSpecialContents::loadNewFlags(u8* flags, s32 count, u32 word) {
    const sAppSaveData* save = sAppSaveData::getInstance();
    const bool valid = save != nullptr && save->isSystemValid();
    for (s32 i = 0; i < count; ++i) flags[i] = valid && isSeen(word, i) ? 0 : 1;
}

void nSpecialContents::storeNewFlags(const u8* flags, s32 count, u32 word) {
    for (s32 i = 0; i < count; ++i) setSeen(word, i, flags[i] == 0);
}

s32 nSpecialContents::guideIconKind() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && !input->isPadMode() ? 4 : 3;
}

void nSpecialContents::addGuideItem(cButtonGuideRequest& request, s32 button, s32 label, u8 firstFlag) {
    request.addItem(button, label, guideIconKind(), firstFlag);
}

void nSpecialContents::showText(cGUIObjMessage* object, const char* text) {
    uAppGUI::showMessageText(object, text != nullptr && text[0] != '\0' ? text : nullptr);
}

void nSpecialContents::fixFrame(cGUIObject* object, s32 frame) {
    if (object == nullptr) return;
    object->setFixFrame(true);
    object->setFrame(f32(frame), true);
}

void nSpecialContents::swapTexture(uAppGUI& gui, u32 slot, const char* path) {
    rTexture* previous = gui.replaceTexture(slot, path);
    if (previous != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(previous);
}

void nSpecialContents::showTargetIn(uAppGUI& gui, cGUIObject* picture, cResource* target) {
    auto* textured = kxCast<cGUIObjTexture>(picture);
    rGUI* layout = gui.getLayout();
    sResource* resources = sResource::getInstance();
    if (textured == nullptr || layout == nullptr || resources == nullptr) return;
    const u32 entry = textured->getTexture();
    if (layout->findTexture(entry) == nullptr) return;
    if (target != nullptr) resources->addRef(target);
    if (cResource* previous = layout->setTexture(entry, target)) resources->release(previous);
    // An entry that was empty when the object bound it draws once it has a texture.
    textured->refreshTexture();
}
