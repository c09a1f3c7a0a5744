#include "game/script/VXScriptPlayer.h"

#include "core/object/KxDefineClass.h"
#include "game/app/SaveBlocks.h"

KX_DEFINE_CLASS(nVX::uScriptPlayer, uAppGUI, 0);

namespace nVX {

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
    mState = nSaveBlock::readU32(record, 0);
    mLabelNo = s32(nSaveBlock::readU32(record, 4));
    mReadFlgPageNo = s32(nSaveBlock::readU32(record, 8));
    mRest.restore(record + 12);
    mScriptNo = script;
}

}  // namespace nVX
