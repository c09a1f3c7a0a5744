#include "game/gui/framework/AppTextStyle.h"

#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "game/script/ScriptPlayerCore.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/cScriptParam.h"
#include "game/script/uScriptPlayer.h"
#include "gui/filter/cGUIFontFilter.h"
#include "gui/text/GUIMessageText.h"

namespace nAppTextStyle {

namespace {

s32 currentSet() { return sLauncher::currentEpisodeSet(); }

bool isColorCode(u32 op) { return (op >= 5 && op <= 19) || op == 41; }

// The upper screen's colours while one of players 0 and 1 runs.
bool isUpperScreen() {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    const s32 running = scenario != nullptr ? scenario->getRunningPlayerIndex() : 4;
    return running >= 0 && running <= 1;
}

}  // namespace

u32 secondColorOf(u32 mode, u32 textColor, u32 current) {
    switch (mode & 3u) {
        case 0: return 0xFFFFFFFFu;
        case 1: return textColor | 0x00FFFFFFu;
        case 2: return textColor;
        default: return current;
    }
}

void applyCode(const nGUI::MessageText& text, nGUI::GlyphContext& context, const cScriptParam& record, u32& saved) {
    const s32 set = currentSet();
    if (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) return;
    const u32 op = record.id;
    if (isColorCode(op)) {
        context.mTextColor = cScriptPlayerCore::getTextColor(op, isUpperScreen());
    } else if (op == OP_SAVE_COLOR || (op == OP_SAVE_COLOR_VX && set == sLauncher::EPISODE_VX)) {
        saved = context.mTextColor;
        return;
    } else if (op == OP_RESTORE_COLOR) {
        context.mTextColor = saved;
    } else {
        return;
    }
    context.mIconColor = secondColorOf(text.getIconColorType(), context.mTextColor, context.mIconColor);
}

const cScriptParam* recordOf(const nGUI::MTag* tag) {
    if (tag == nullptr || tag->getKind() != nGUI::MTag::KIND_COMMAND) return nullptr;
    return static_cast<const cScriptParam*>(tag->getPayload());
}

bool isCurrentScriptPlayer(const uGUI* owner) {
    if (owner == nullptr) return false;
    const s32 set = currentSet();
    if (set == sLauncher::EPISODE_VX) return owner->isKindOf(&nVX::uScriptPlayer::DTI);
    if (set == sLauncher::EPISODE_QK) return owner->isKindOf(&nQK::uScriptPlayer::DTI);
    return false;
}

}  // namespace nAppTextStyle
