#include "game/script/uScriptPlayer.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/scenario/sScenario.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(nQK::uScriptPlayer, uAppGUI, 0);

namespace nQK {
namespace {

struct cPlayerRecord {
    u32 mState;
    s32 mLabelNo;
    s32 mReadFlgPageNo;
    s32 mScriptNo;
};
static_assert(sizeof(cPlayerRecord) <= uScriptPlayer::STATE_BYTES);

void fileJumpRequest() {
    if (::sScenario* scenario = ::sScenario::getCurrent()) scenario->setJumpRequest(1);
}

}  // namespace

uScriptPlayer::uScriptPlayer(s32 index) : mIndex(index) {}

uScriptPlayer::~uScriptPlayer() { nAppMessageFile::release(mpMessage); }

uScriptPlayer* uScriptPlayer::create(s32 index) {
    uScriptPlayer* player = kxNew<uScriptPlayer>();
    if (player != nullptr) player->mIndex = index;
    return player;
}

bool uScriptPlayer::loadMessage(s32 script, s32 label, bool reload) {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    if (script < 0 || scenario == nullptr) {
        fileJumpRequest();
        return false;
    }
    if (script != mScriptNo || reload || mpMessage == nullptr) {
        nAppMessageFile::release(mpMessage);
        mScriptNo = -1;
        mpMessage = nAppMessageFile::load(scenario->getScriptNameText(script));
        if (mpMessage == nullptr) {
            fileJumpRequest();
            return false;
        }
        mScriptNo = script;
    }
    mLabelNo = label;
    mState |= STATE_RUNNING | STATE_WAITING;
    return true;
}

const char* uScriptPlayer::getShownText() const {
    if (mpMessage == nullptr || !isRunning() || mLabelNo < 0) return nullptr;
    return mpMessage->getMessage(static_cast<u32>(mLabelNo));
}

void uScriptPlayer::storeState(u8* record) const {
    std::memset(record, 0, STATE_BYTES);
    const cPlayerRecord state{mState, mLabelNo, mReadFlgPageNo, mScriptNo};
    std::memcpy(record, &state, sizeof(state));
}

void uScriptPlayer::restoreState(const u8* record, s32 script) {
    cPlayerRecord state;
    std::memcpy(&state, record, sizeof(state));
    mReadFlgPageNo = state.mReadFlgPageNo;
    mState = 0;
    if ((state.mState & STATE_RUNNING) != 0 && loadMessage(script, state.mLabelNo, true)) mState = state.mState;
}

}  // namespace nQK
