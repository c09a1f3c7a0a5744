#include "game/gui/framework/cGUIObjScript.h"

#include <cstring>
#include <initializer_list>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/AppTextStyle.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/cScriptParam.h"
#include "game/script/uScriptPlayer.h"
#include "gui/message/cGUIMessageAnalyzer.h"

KX_DEFINE_CLASS(cGUIObjScript, cGUIObjText, 0);

namespace {

using A = cGUIMessageAnalyzer;

using nAppTextStyle::recordOf;

// The commands that open, close or restyle the message window, which the
// window waits on.
bool isWindowOpcode(u32 op) {
    return (op >= 43 && op <= 46) || op == 238 || op == 239 || (op >= 330 && op <= 335) || op == 345 || op == 346 ||
           op == 348 || op == 349 || (op >= 351 && op <= 353) || op == 356 || op == 360 || (op >= 603 && op <= 607);
}

}  // namespace

void cGUIObjScript::setMessage(const char* text, u32 length, s32 page) {
    mSkip = 0;
    cGUIObjText::setMessage(text, length, page);
}

void cGUIObjScript::clearMessage() {
    mSkip = 0;
    cGUIObjText::clearMessage();
}

void cGUIObjScript::onCommandTyped(void* payload, u32) {
    if (payload != nullptr) runRecord(*static_cast<const cScriptParam*>(payload));
}

bool cGUIObjScript::isWindowCommand(const void* payload) const {
    return payload != nullptr && isWindowOpcode(static_cast<const cScriptParam*>(payload)->id);
}

void cGUIObjScript::runRecord(const cScriptParam& record) {
    const sLauncher* launcher = sLauncher::getInstance();
    const s32 set = launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
    uGUI* owner = textOwnerUnit();
    if (owner == nullptr) return;
    if (set == sLauncher::EPISODE_QK && owner->isKindOf(&nQK::uScriptPlayer::DTI)) {
        if (record.id == cScriptParam::OP_MACRO_END) {
            mSkip = 0;
        } else if (mSkip != 0) {
            return;
        }
        auto* player = static_cast<nQK::uScriptPlayer*>(owner);
        if (player->isCommandAccepted(record.id)) player->execCommand(record);
    } else if (set == sLauncher::EPISODE_VX && owner->isKindOf(&nVX::uScriptPlayer::DTI)) {
        auto* player = static_cast<nVX::uScriptPlayer*>(owner);
        if (player->isCommandAccepted(record.id)) player->execCommand(record);
    }
}

u32 cGUIObjScript::skipToBlockEnd() {
    mSkip = 1;
    const u32 page = getCurrentPage();
    u32 reached = page;
    u32 depth = 1;
    const nGUI::MTag* tag = getCurrentTag();
    for (tag = tag != nullptr ? tag->mpNext : nullptr; tag != nullptr; tag = tag->mpNext) {
        if (tag->getKind() == A::KIND_PAGE) ++reached;
        const cScriptParam* record = recordOf(tag);
        if (record == nullptr) continue;
        if (record->id == cScriptParam::OP_BLOCK_BEGIN) ++depth;
        if (record->id == cScriptParam::OP_MACRO_END && --depth == 0) break;
    }
    if (reached != page) setPage(reached, true);
    return reached;
}

const cScriptParam* cGUIObjScript::getCurrentCommand() const { return recordOf(getCurrentTag()); }

bool cGUIObjScript::isCurrentCommandIn(const u32* opcodes, u32 count) const {
    const cScriptParam* record = getCurrentCommand();
    for (u32 i = 0; record != nullptr && i < count; ++i) {
        if (record->id == opcodes[i]) return true;
    }
    return false;
}

bool cGUIObjScript::isNextNodePageBreak() const {
    const nGUI::MTag* tag = getCurrentTag();
    return tag != nullptr && tag->mpNext != nullptr && tag->mpNext->getKind() == A::KIND_PAGE;
}

void cGUIObjScript::update(f32 delta) { cGUIObjText::update(mPaused != 0 ? 0.0f : delta); }

void cGUIObjScript::applyCommandToDraw(nGUI::GlyphContext& context, nGUI::MTag* tag) {
    if (const cScriptParam* record = recordOf(tag)) applyCodeStyle(context, *record);
}

void cGUIObjScript::applyCodeStyle(nGUI::GlyphContext& context, const cScriptParam& record) {
    if (nAppTextStyle::isCurrentScriptPlayer(textOwnerUnit())) nAppTextStyle::applyCode(*this, context, record, mSavedColor);
}

namespace {

s32 currentSet() { return sLauncher::currentEpisodeSet(); }

bool isIn(u32 op, std::initializer_list<u32> list) {
    for (u32 v : list) {
        if (v == op) return true;
    }
    return false;
}

}  // namespace

bool cGUIObjScript::isPageResumeCommand(u32 opcode) {
    const s32 set = currentSet();
    if (set == sLauncher::EPISODE_VX) return isIn(opcode, {33, 39, 220, 224, 307, 469, 650, 651});
    if (set == sLauncher::EPISODE_QK) return isIn(opcode, {33, 220, 224, 307, 469, 650});
    return false;
}

bool cGUIObjScript::isSavedCommand(const cScriptParam& record) const {
    const s32 set = currentSet();
    const sAppSaveData* save = sAppSaveData::getInstance();
    if (record.id == 33 && (set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK)) {
        if (save == nullptr) return false;
        const sAppSaveData::cSavedPageCommand& saved = save->mSavedPageCommand[set - 1];
        return record.arg[0] == saved.values[0] && record.arg[1] == saved.values[1] &&
               std::memcmp(record.str[2], saved.text, sizeof(saved.text)) == 0;
    }
    if (record.id == 651 && set == sLauncher::EPISODE_VX) {
        return save != nullptr && record.arg[0] == save->mSavedCommand651 && save->mSavedCommand651 == 2;
    }
    return isPageResumeCommand(record.id);
}

bool cGUIObjScript::isAtTalkStopCode() const {
    const cScriptParam* record = getCurrentCommand();
    if (record == nullptr) return false;
    const s32 set = currentSet();
    if (set == sLauncher::EPISODE_VX) return isIn(record->id, {23, 24, 27, 68, 212, 590});
    if (set == sLauncher::EPISODE_QK) return isIn(record->id, {23, 24, 27, 48, 68, 212, 590});
    return false;
}

bool cGUIObjScript::isPageEndAhead() const {
    const nGUI::MTag* tag = getCurrentTag();
    for (u32 i = 0; i < 2 && tag != nullptr; ++i) tag = tag->mpNext;
    return tag != nullptr && tag->getKind() == A::KIND_PAGE;
}

bool cGUIObjScript::hasWaitCodeBeforeText() const {
    for (const nGUI::MTag* tag = getTags(); tag != nullptr && tag->getKind() != A::KIND_CHAR; tag = tag->mpNext) {
        const cScriptParam* record = recordOf(tag);
        if (record != nullptr && isWindowOpcode(record->id)) return true;
    }
    return false;
}
