#include "game/gui/investigation/InvestigationRecordGUIs.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/sound/sAppSound.h"

KX_DEFINE_CLASS(uThumbnailGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTalkCharGUI, uAppGUI, 0);

void uThumbnailGUI::initDisplayState(u8* state) {
    const u32 words[3] = {0, 3, 5};
    std::memset(state, 0, DISPLAY_BYTES);
    for (u32 i = 0; i < DISPLAY_RECORDS; ++i) std::memcpy(state + i * DISPLAY_RECORD_BYTES, words, sizeof words);
}

// ---- The five thumbnail slots ----

namespace {

void playThumbnailSe(s32 number, bool qk) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    if (qk) sound->requestSeQK(0, number, nullptr, false);
    else sound->requestSeVX(0, number, nullptr, false);
}

constexpr s32 SE_SHOW = 23;
constexpr s32 SE_HIDE = 24;

}  // namespace

u32 uThumbnailGUI::slotMask(s32 which) {
    if (which == WHICH_ALL) return 0x1Fu;
    if (which == WHICH_EXTRA) return 0x18u;
    if (which < 0) return 0x7u;
    return which < static_cast<s32>(SLOT_NUM) ? 1u << which : 0u;
}

void uThumbnailGUI::show(s32 tab, s32 id, s32 slot, bool atOnce, bool large, bool qk) {
    if (slot < 0 || slot >= static_cast<s32>(SLOT_NUM)) return;
    cSlot& s = mSlots[slot];
    s.mTab = tab;
    s.mId = id;
    s.mLarge = large;
    s.mRno = atOnce ? SLOT_SHOWN : SLOT_FADE_IN;
    s.mLeft = atOnce ? 0 : mWorkFrames;
    if (!atOnce) playThumbnailSe(SE_SHOW, qk);
}

void uThumbnailGUI::setHidden(bool atOnce, s32 which, bool qk) {
    const u32 mask = slotMask(which);
    if (mask == 0) return;
    for (u32 n = 0; n < SLOT_NUM; ++n) {
        if ((mask >> n & 1u) == 0) continue;
        mSlots[n].mRno = atOnce ? SLOT_HIDDEN : SLOT_FADE_OUT;
        mSlots[n].mLeft = atOnce ? 0 : mWorkFrames;
    }
    if (!atOnce) playThumbnailSe(SE_HIDE, qk);
}

void uThumbnailGUI::swap(s32 slot, s32 tab, s32 id, f32 frames) {
    if (slot < 0 || slot >= static_cast<s32>(SLOT_NUM)) return;
    cSlot& s = mSlots[slot];
    s.mTab = tab;
    s.mId = id;
    s.mRno = SLOT_SWAP;
    s.mLeft = frames > 0.0f ? mWorkFrames : 0;
    if (s.mLeft == 0) s.mRno = SLOT_SHOWN;
}

bool uThumbnailGUI::isChanging(s32 which) const {
    const u32 mask = slotMask(which);
    for (u32 n = 0; n < SLOT_NUM; ++n) {
        const u8 rno = mSlots[n].mRno;
        if ((mask >> n & 1u) != 0 && (rno == SLOT_FADE_IN || rno == SLOT_FADE_OUT || rno == SLOT_SWAP)) return true;
    }
    return false;
}

void uThumbnailGUI::move() {
    uAppGUI::move();
    for (cSlot& s : mSlots) {
        if (s.mLeft > 0 && --s.mLeft == 0) s.mRno = s.mRno == SLOT_FADE_OUT ? SLOT_HIDDEN : SLOT_SHOWN;
    }
}

// ---- The two partner slots ----

void uTalkCharGUI::setPartners(s32 left, s32 right, bool qk) {
    if (left != 0) {
        if (qk) mPartners[0].mCharacter = left;
        mPartners[0].mSequence = SEQ_SET;
    }
    if (right != 0) mPartners[1] = {right, SEQ_SET};
    mAnimateLeft = mWorkFrames;
    mHighlight = NONE;
}

void uTalkCharGUI::setRightPartner(s32 character) {
    if (character == 0) return;
    mPartners[1] = {character, SEQ_SET};
    mAnimateLeft = mWorkFrames;
}

void uTalkCharGUI::leave(cPartner& partner) {
    if (partner.mSequence == SEQ_KEPT) return;
    partner.mSequence = partner.mSequence == SEQ_HELD ? SEQ_HELD_LEFT : SEQ_LEFT;
    partner.mCharacter = 0;
    mAnimateLeft = mWorkFrames;
}

void uTalkCharGUI::clearPartners() {
    leave(mPartners[0]);
    leave(mPartners[1]);
}

void uTalkCharGUI::clearRightPartner() { leave(mPartners[1]); }

void uTalkCharGUI::move() {
    uAppGUI::move();
    if (mAnimateLeft > 0) --mAnimateLeft;
}
