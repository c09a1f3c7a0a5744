#include "game/script/VXScriptPlayer.h"

#include "core/object/KxDefineClass.h"
#include "game/app/SaveBlocks.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/scenario/sScenario.h"

KX_DEFINE_CLASS(nVX::uScriptPlayer, uAppGUI, 0);

namespace nVX {

uScriptPlayer::~uScriptPlayer() { nAppMessageFile::release(mpMessage); }

bool uScriptPlayer::loadMessage(s32 script, s32 label, bool reload) {
    ::sScenario* scenario = ::sScenario::getCurrent();
    if (scenario == nullptr) return false;
    if (script >= 0 && (script != mScriptNo || reload || mpMessage == nullptr)) {
        nAppMessageFile::release(mpMessage);
        mScriptNo = -1;
        mpMessage = nAppMessageFile::load(scenario->getScriptNameText(script));
        if (mpMessage != nullptr) mScriptNo = script;
    }
    if (script < 0 || mpMessage == nullptr) {
        scenario->setJumpRequest(1);
        return false;
    }
    mLabelNo = label;
    mState |= STATE_RUNNING | STATE_WAITING;
    return true;
}

uScriptPlayer* uScriptPlayer::create(s32 index) {
    uScriptPlayer* player = kxNew<uScriptPlayer>();
    if (player != nullptr) player->mIndex = index;
    return player;
}

void uScriptPlayer::storeState(u8* record) const {
    nSaveBlock::writeU32(record, 0, mState);
    nSaveBlock::writeU32(record, 4, u32(mLabelNo));
    nSaveBlock::writeU32(record, 8, u32(mReadFlgPageNo));
    mRest.store(record + 12);
}

void uScriptPlayer::restoreState(const u8* record, s32 script) {
    const u32 state = nSaveBlock::readU32(record, 0);
    mLabelNo = s32(nSaveBlock::readU32(record, 4));
    mReadFlgPageNo = s32(nSaveBlock::readU32(record, 8));
    mRest.restore(record + 12);
    // A player that was running loads its script again; without it, it stays idle.
    mState = 0;
    if ((state & STATE_RUNNING) != 0 && loadMessage(script, mLabelNo, true)) mState = state;
}

}  // namespace nVX
