// The back log's line texts: each line's text rebuilt by its kind from the
// cached script file and the name files, with the button icons of tutorial
// texts collected for the tutorial icon GUI.
#include <cstdio>
#include <cstring>

#include "game/app/cAppMainLink.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/story/BackLogText.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/sScenario.h"
#include "game/script/cScriptParam.h"
#include "game/table/sAppTable.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"

namespace {

constexpr u32 kBackLogLanguageEnglish = 1;
// The slots of a laid-out command node that hold its place in the text.
constexpr u32 kBackLogNodeX = 2;
constexpr u32 kBackLogNodeY = 3;
constexpr u32 kBackLogIconStylePad = 3;
constexpr u32 kBackLogIconStyleKeys = 4;
constexpr s32 kBackLogVXCodeShift = 4;

enum BackLogKind : s32 {
    KIND_ITEM = 3,
    KIND_ITEM_ALT = 4,
    KIND_HIT_LINE = 7,
    KIND_TWO_CHARACTERS = 9,
    KIND_ONE_CHARACTER = 10,
    KIND_CHOICE = 13,
    KIND_TOPIC = 14,
    KIND_PLACE = 15,
};

bool backLogEnglish() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr && gui->getLanguage(0) == kBackLogLanguageEnglish;
}

s32 backLogSet() { return sLauncher::currentEpisodeSet(); }

// The pad button of a QK button-icon code (VX codes lie four lower); -1 for
// codes that name none.
s32 backLogIconButton(s32 qkCode, bool vx) {
    const sScenario* scenario = sScenario::getCurrent();
    const bool firstScenario = vx && scenario != nullptr && scenario->mScenarioNo == 1;
    switch (qkCode) {
    case 687: return 7;
    case 688: return 1;
    case 689: return 2;
    case 690: return 0;
    case 691: return 6;
    case 693: case 695: return 24;
    case 696: return 47;
    case 697: return 31;
    case 698: return firstScenario ? 55 : 60;
    case 700: return 30;
    case 701: case 707: return 22;
    case 702: case 708: return 21;
    case 703: case 709: return 23;
    case 704: return 45;
    case 705: return 44;
    case 706: return 46;
    case 710: return firstScenario ? 53 : 59;
    case 711: return 52;
    case 712: return 54;
    default: return -1;
    }
}

template <class Tables>
const Tables* backLogTablesOf() {
    const cAppMainLink* main = cAppMainLink::getInstance();
    const ::sAppTable* tables = main != nullptr ? main->getAppTable() : nullptr;
    return kxCast<Tables>(tables);
}

// The character's name-tag id in the name file, -1 outside the set's table.
template <class Tables>
s32 backLogNameTagIn(s32 character) {
    const Tables* tables = backLogTablesOf<Tables>();
    const auto* row = tables != nullptr && character >= 0 ? kxTableRow(tables->mID_CHARACTER, u32(character)) : nullptr;
    return row != nullptr ? row->backlogNameId : -1;
}

s32 backLogNameTagOf(s32 character) {
    return backLogSet() == sLauncher::EPISODE_VX ? backLogNameTagIn<nVX::sAppTable>(character)
                                                  : backLogNameTagIn<nQK::sAppTable>(character);
}

// The `msg` base path of a pair-reasoning row, "" outside the table.
template <class Tables>
const char* backLogPairPathIn(u32 row) {
    const Tables* tables = backLogTablesOf<Tables>();
    const auto* entry = tables != nullptr ? kxTableRow(tables->mPAIR_REASONING, row) : nullptr;
    const char* text = entry != nullptr ? entry->msg.text() : nullptr;
    return text != nullptr ? text : "";
}

const char* backLogPairPathOf(u32 row) {
    return backLogSet() == sLauncher::EPISODE_VX ? backLogPairPathIn<nVX::sAppTable>(row) : backLogPairPathIn<nQK::sAppTable>(row);
}

// The line message formatted with `names` set on the line's text object.
void showFormatted(cBackLogLine& line, const char* message, const char* const* names, u32 count) {
    if (line.mpObjText == nullptr) return;
    char text[nBackLogText::TEXT_SIZE];
    nBackLogText::substitute(message, names, count, text);
    line.mpObjText->setText(text);
}

}  // namespace

void uBackLogGUI::buildLineText(cBackLogLine& line) {
    if (mMsgCache == nullptr || u32(line.mKind) > KIND_MAX) return;
    const char* message = messageOf(mMsgCache, line.mLabelNo);
    const char* name = nullptr;
    switch (line.mKind) {
    case KIND_ITEM:
    case KIND_ITEM_ALT: buildItemText(line, message); return;
    case KIND_HIT_LINE: buildHitLineText(line, message); return;
    case KIND_TWO_CHARACTERS: {
        const char* names[2] = {characterNameOf(line.mParam0, false), characterNameOf(line.mParam1, false)};
        showFormatted(line, message, names, 2);
        return;
    }
    case KIND_ONE_CHARACTER: name = characterNameOf(line.mParam0, true); break;
    case KIND_CHOICE: name = messageOf(mpChoiceFile, line.mParam0); break;
    case KIND_TOPIC: name = messageOf(mpTopicFile, line.mParam0); break;
    case KIND_PLACE: name = messageOf(mpPlaceFile, line.mParam0); break;
    default: buildPlainText(line, message); return;
    }
    showFormatted(line, message, &name, 1);
}

void uBackLogGUI::buildPlainText(cBackLogLine& line, const char* message) {
    if (line.mpObjText == nullptr) return;
    line.mpObjText->setMessage(message, u32(std::strlen(message)), line.mPageNo);
    scanIcons(line);
}

// The code nodes of the laid-out text up to its first page break: each one
// the set's icon adder takes becomes an icon of the line, at the node's
// place lowered by half the font height.
void uBackLogGUI::scanIcons(cBackLogLine& line) {
    line.mIconNum = 0;
    const bool qk = backLogSet() == sLauncher::EPISODE_QK;
    const f32 halfFont = f32(line.mpObjText->getFontSize().height / 2);
    // The list opens with the first page's own page node.
    const nGUI::MTag* first = line.mpObjText->getTags();
    if (first != nullptr && first->getKind() == cGUIMessageAnalyzer::KIND_PAGE) first = first->mpNext;
    for (const nGUI::MTag* tag = first; tag != nullptr; tag = tag->mpNext) {
        if (tag->getKind() == cGUIMessageAnalyzer::KIND_PAGE) break;
        if (tag->getKind() != cGUIMessageAnalyzer::KIND_COMMAND) continue;
        const auto* param = static_cast<const cScriptParam*>(tag->getPayload());
        if (param == nullptr || line.mIconNum >= s32(cBackLogLine::ICON_MAX)) continue;
        const s32 code = s32(param->id);
        if (!(qk ? addButtonIconQK(code) : addButtonIconVX(code))) continue;
        const s32 k = line.mIconNum;
        line.mHasIcon = 1;
        line.mIconNo[k] = u8(mIconList.mEntryCount - 1);
        line.mIconPos[k] = {tag->getFloat(kBackLogNodeX), tag->getFloat(kBackLogNodeY) + halfFont};
        line.mIconNum = k + 1;
    }
}

void uBackLogGUI::buildItemText(cBackLogLine& line, const char* message) {
    const s32 set = backLogSet();
    const char* name = "";
    char cut[nBackLogText::TEXT_SIZE];
    if (line.mParam0 == 0) {
        const s32 number = spEvidenceNameNo != nullptr ? spEvidenceNameNo(set, line.mParam1) : -1;
        name = messageOf(mpEvidenceFile, number);
        if (set == sLauncher::EPISODE_QK && backLogEnglish()) {
            if (number == 34 || number == 35) name = nBackLogText::englishName(nBackLogText::EVIDENCE_FIRST);
            if (number == 68) name = nBackLogText::englishName(nBackLogText::EVIDENCE_SECOND);
        }
    } else if (line.mParam0 == 1) {
        const s32 number = spCastNameNo != nullptr ? spCastNameNo(set, line.mParam1) : -1;
        name = messageOf(mpCastFile, number);
        if (set == sLauncher::EPISODE_VX && backLogEnglish() && number == 24)
            name = nBackLogText::englishName(nBackLogText::CAST_FIRST);
        // The cast names mark with the cut tag what the back log leaves out.
        u32 length = nBackLogText::lengthBeforeCutTag(name);
        if (length >= sizeof(cut)) length = sizeof(cut) - 1;
        std::memcpy(cut, name, length);
        cut[length] = '\0';
        name = cut;
    } else {
        return;
    }
    showFormatted(line, message, &name, 1);
}

void uBackLogGUI::buildHitLineText(cBackLogLine& line, const char* message) {
    const s32 number = spHitLine != nullptr ? spHitLine(line.mParam0, line.mParam1) : -1;
    char path[PATH_SIZE];
    const s32 written = std::snprintf(path, sizeof(path), "%s_jpn", backLogPairPathOf(line.mParam0));
    if (written < 0 || written >= s32(sizeof(path))) return;
    rGUIMessage* file = nAppMessageFile::loadLocalised(path);
    if (file == nullptr) return;
    const char* name = messageOf(file, number);
    showFormatted(line, message, &name, 1);
    nAppMessageFile::release(file);
}

const char* uBackLogGUI::characterNameOf(s32 charId, bool one) const {
    const s32 nameTag = backLogNameTagOf(charId);
    if (backLogSet() == sLauncher::EPISODE_VX) return messageOf(mpNameFile, nameTag);
    return getCharacterName(charId, one ? getNameIdQK(nameTag) : nameTag);
}

// ---- Button icons ----

namespace {

// Key icons for the pointer and the keyboard, pad icons otherwise.
u32 backLogIconStyle() {
    const sInputAction* input = sInputAction::getInstance();
    const s32 mode = input != nullptr ? input->getInputMode() : sInputAction::MODE_PAD;
    return mode == sInputAction::MODE_POINTER || mode == sInputAction::MODE_KEYBOARD ? kBackLogIconStyleKeys
                                                                                      : kBackLogIconStylePad;
}

}  // namespace

bool uBackLogGUI::addIcon(u32 button) { return mIconList.add(button, backLogIconStyle(), -150.0f, -150.0f); }

// The guide item's bytes after its caption: a text pointer, then the icon style.
void uBackLogGUI::setButtonGuideIconStyle() {
    const u32 style = backLogIconStyle();
    std::memcpy(mButtonGuide.mItems[0].mBar + GUIDE_ICON_STYLE_OFFSET, &style, sizeof(style));
}

bool uBackLogGUI::addButtonIconQK(s32 code) {
    const s32 button = backLogIconButton(code, false);
    return button >= 0 && addIcon(u32(button));
}

bool uBackLogGUI::addButtonIconVX(s32 code) {
    // VX codes lie four below the QK codes of the same buttons.
    const s32 button = code >= 683 && code <= 708 ? backLogIconButton(code + kBackLogVXCodeShift, true) : -1;
    return button >= 0 && addIcon(u32(button));
}
