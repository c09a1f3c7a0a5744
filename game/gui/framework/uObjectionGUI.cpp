#include "game/gui/framework/uObjectionGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uObjectionGUI, uAppGUI, 0);

uObjectionGUI::uObjectionGUI() : uAppGUI(nGameGUILayout::OBJECTION) {}

void uObjectionGUI::show(s32 kind, s32 character, bool voice, s32, bool hold, s32 nameId) {
    mKind = kind;
    mCharacter = character;
    mVoice = voice;
    mNameId = nameId;
    mHold = hold;
    mHidden = false;
    mLogged = false;
    ++mShows;
    mBusyLeft = mBusyFrames;
}

void uObjectionGUI::showAndLog(s32 kind, s32 character, bool voice, s32 variant, bool hold, s32 nameId) {
    show(kind, character, voice, variant, hold, nameId);
    mLogged = true;
}

void uObjectionGUI::move() {
    uAppGUI::move();
    if (mBusyLeft > 0) --mBusyLeft;
}
