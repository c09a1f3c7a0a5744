#include "game/script/ScriptReadPages.h"

#include "game/app/sAppFlag.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"

namespace nScriptReadPages {

namespace {

bool isNumber(u32 readFlgPageNo) { return readFlgPageNo != NOT_NUMBERED && readFlgPageNo != NONE; }

}  // namespace

u32 getPageCount(s32 set) {
    switch (set) {
        case sLauncher::EPISODE_VX: return u32(cReadFlagVX::FLAG_COUNT);
        case sLauncher::EPISODE_QK: return u32(cReadFlagQK::FLAG_COUNT);
        default: return 0;
    }
}

void setNumber(u32& readFlgPageNo, s32 argument) { readFlgPageNo = u32(argument); }

void markAndAdvance(s32 set, u32& pageNo, u32& readFlgPageNo) {
    ++pageNo;
    if (!isNumber(readFlgPageNo)) return;
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags != nullptr && readFlgPageNo < getPageCount(set)) {
        const s32 index = s32(readFlgPageNo);
        set == sLauncher::EPISODE_VX ? flags->mReadFlagVX.assign(index, true) : flags->mReadFlagQK.assign(index, true);
    }
    ++readFlgPageNo;
}

void skipHiddenPage(u32& pageNo, u32& readFlgPageNo) {
    ++pageNo;
    if (readFlgPageNo != NONE) ++readFlgPageNo;
}

bool isPageRead(s32 set, u32 readFlgPageNo, bool blocked) {
    if (!isNumber(readFlgPageNo) || readFlgPageNo >= getPageCount(set)) return false;
    if (set == sLauncher::EPISODE_VX && blocked) return false;
    const sAppFlag* flags = sAppFlag::getInstance();
    if (flags == nullptr) return false;
    const s32 index = s32(readFlgPageNo);
    return set == sLauncher::EPISODE_VX ? flags->mReadFlagVX.test(index) : flags->mReadFlagQK.test(index);
}

bool isPageSkippable(s32 set, u32 readFlgPageNo, bool blocked) {
    if (isPageRead(set, readFlgPageNo, blocked)) return true;
    const sOption* option = sOption::getInstance();
    return option != nullptr && option->mSkipUnreadSetting == 0;
}

}  // namespace nScriptReadPages
