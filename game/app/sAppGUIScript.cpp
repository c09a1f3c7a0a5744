// sAppGUI's message-tag handler: the tags the analyser leaves become script
// command records, back-log records or system dialog nodes by the class of
// the text's owner (preset codes run in sAppGUIPreset.cpp).
#include <cstdlib>
#include <cstring>

#include <string>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/cSysMsgTagNode.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/script/cScriptParam.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/unit/uGUI.h"

namespace {

constexpr u32 codeOf(const char* name) { return cGUIMessageAnalyzer::tagCode(name); }

bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A signed decimal integer: leading blanks and a sign, digits up to the first
// other character; no digits give 0. Values past 32 bits are held at the
// nearest bound.
s32 readInteger(const char* text) {
    while (isBlankChar(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    s64 value = 0;
    for (; isDigit(*text); ++text) {
        value = value * 10 + (*text - '0');
        if (value > 0x80000000ll) value = 0x80000000ll;
    }
    value = negative ? -value : value;
    if (value > 0x7FFFFFFFll) value = 0x7FFFFFFFll;
    return static_cast<s32>(value);
}

// A decimal floating-point number: blanks, sign, digits, a point and an
// exponent; 0.0 when the text does not start like one (no hexadecimal, no
// infinities).
f32 readFloat(const char* text) {
    const char* start = text;
    while (isBlankChar(*text)) ++text;
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    u32 digits = 0;
    while (isDigit(*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return 0.0f;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (isDigit(*e)) {
            while (isDigit(*e)) ++e;
            p = e;
        }
    }
    char number[cScriptParam::STR_SIZE * 2];
    const size_t length = static_cast<size_t>(p - start);
    if (length >= sizeof(number)) return 0.0f;
    std::memcpy(number, start, length);
    number[length] = '\0';
    return std::strtof(number, nullptr);
}

s32 opcodeOf(u32 code) {
    if (code == codeOf("RDFG")) return cScriptParam::OP_READ_FLAG;
    if (code == codeOf("MCRS")) return cScriptParam::OP_MACRO_BEGIN;
    if (code == codeOf("MCRE")) return cScriptParam::OP_MACRO_END;
    return sAppGUI::readTagNumber(code);
}

s32 currentSet() { return sLauncher::currentEpisodeSet(); }

// Owners are named by class so that either set's classes may be absent. The
// owner's own class chain is compared by name: a tag is handed off per
// character run, and a search of the class tree for each would cost more
// than the text analysis around it.
bool isOwnerOf(const void* owner, const char* className) {
    if (owner == nullptr) return false;
    for (const KxDTI* record = static_cast<const uGUI*>(owner)->getDTI(); record != nullptr;
         record = record->getParent()) {
        if (record->getName() != nullptr && std::strcmp(record->getName(), className) == 0) return true;
    }
    return false;
}

constexpr u32 ID_EPISODE_SELECT = 23;
constexpr u32 ID_CHAPTER_SELECT = 24;

bool isFixedName(u32 code) { return code == codeOf("RDFG") || code == codeOf("MCRS") || code == codeOf("MCRE"); }

// The opcodes whose records the back log keeps, by set.
bool isKeptByBackLog(s32 set, s32 op) {
    if ((op >= 5 && op <= 19) || op == 41 || op == 507 || op == 517 || op == 519) return true;
    if (set == sLauncher::EPISODE_VX) return op == 516 || (op >= 683 && op <= 708 && op != 688 && op != 690 && op != 695);
    return op >= 687 && op <= 712 && op != 692 && op != 694 && op != 699;
}

}  // namespace

s32 sAppGUI::readTagNumber(u32 code) {
    // The second to fourth characters after a zero digit (the first is free).
    // A shorter code has zero bytes in place of the missing characters.
    const char digits[5] = {'0', char(code >> 8), char(code >> 16), char(code >> 24), '\0'};
    return readInteger(digits);
}

void sAppGUI::parseTagArguments(u32 code, const char* argument, cScriptParam& param) {
    std::memset(&param, 0, sizeof(param));
    param.id = static_cast<u32>(opcodeOf(code));
    const char* p = argument != nullptr ? argument : "";
    for (u32 j = 0; j < cScriptParam::ARG_NUM && *p != '\0'; ++j) {
        // One word up to the next single blank: 63 characters kept, the rest
        // of a longer word skipped so that later words keep their places.
        char word[cScriptParam::STR_SIZE];
        u32 length = 0;
        for (; *p != '\0' && *p != ' '; ++p) {
            if (length < cScriptParam::STR_SIZE - 1) word[length++] = *p;
        }
        word[length] = '\0';
        if (*p == ' ') ++p;
        param.arg[j] = readInteger(word);
        param.farg[j] = readFloat(word);
        if (j < cScriptParam::STR_NUM) std::memcpy(param.str[j], word, length + 1);
    }
}

void* sAppGUI::allocateNodeData(u32 size, u32 tag) {
    KxAllocator* allocator = kxAllocatorSlots[NODE_SLOT];
    return allocator != nullptr ? allocator->allocTagged(size, NODE_ALIGNMENT, tag) : nullptr;
}

void sAppGUI::freeNodeData(void* data) {
    if (data == nullptr) return;
    if (KxAllocator* allocator = kxAllocatorSlots[NODE_SLOT]) allocator->free(data);
}

void sAppGUI::insertText(cGUIMessageAnalyzer& analyzer, const char* text) {
    // An inserted text is parsed here again; one that inserts again would
    // recurse for as long as the data says.
    if (mInserting || text == nullptr || *text == '\0') return;
    mInserting = true;
    analyzer.parse(text, static_cast<u32>(std::strlen(text)));
    mInserting = false;
}

namespace {

// Builds a record of `tag` and appends it; null when no memory or tag was left.
cScriptParam* appendRecord(sAppGUI& gui, cGUIMessageAnalyzer& analyzer, u32 code, const char* argument, u32 tag) {
    auto* param = static_cast<cScriptParam*>(sAppGUI::allocateNodeData(sizeof(cScriptParam), tag));
    if (param == nullptr) return nullptr;
    sAppGUI::parseTagArguments(code, argument, *param);
    if (analyzer.addCommandNode(param, 0.0f, 0.0f) == nullptr) {
        gui.freeNodeData(param);
        return nullptr;
    }
    return param;
}

}  // namespace

bool sAppGUI::addScriptCodeNode(cGUIMessageAnalyzer& analyzer, u32 code, const char* argument) {
    cScriptParam* param = appendRecord(*this, analyzer, code, argument, NODE_TAG_SCRIPT);
    if (param == nullptr) return false;
    // The QK set's command shows its first word as text after the node.
    if (param->id == cScriptParam::OP_INLINE_TEXT && currentSet() == sLauncher::EPISODE_QK) insertText(analyzer, param->str[0]);
    return true;
}

bool sAppGUI::addBackLogCodeNode(cGUIMessageAnalyzer& analyzer, u32 code, const char* argument) {
    const s32 set = currentSet();
    if ((set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) || isFixedName(code)) return false;
    if (!isKeptByBackLog(set, opcodeOf(code))) return false;
    cScriptParam* param = appendRecord(*this, analyzer, code, argument, NODE_TAG_BACKLOG);
    if (param == nullptr) return false;
    if (param->id == cScriptParam::OP_INLINE_TEXT && set == sLauncher::EPISODE_QK) insertText(analyzer, param->str[0]);
    return true;
}

bool sAppGUI::addSysMsgTagNode(cGUIMessageAnalyzer& analyzer, u32 code, const char* argument) {
    std::string inserted;
    if (code == codeOf("SCE") || code == codeOf("NUM") || code == codeOf("NSCE")) {
        if (auto* episodes = kxCast<uTitleScenarioGUI>(peekGUI(ID_EPISODE_SELECT))) {
            inserted = code == codeOf("SCE")   ? episodes->getEpisodeTitleText()
                       : code == codeOf("NUM") ? episodes->getEpisodeNumberText()
                                               : episodes->getEpisodeNumberAndTitle();
        }
    } else if (code == codeOf("CHAP")) {
        if (auto* chapters = kxCast<uTitleChapterGUI>(peekGUI(ID_CHAPTER_SELECT))) inserted = chapters->getChapterTitle();
    }
    insertText(analyzer, inserted.c_str());
    auto* node = static_cast<cSysMsgTagNode*>(allocateNodeData(sizeof(cSysMsgTagNode), NODE_TAG_SCRIPT));
    if (node == nullptr) return false;
    node->code = code;
    const size_t length = argument != nullptr ? strnlen(argument, cSysMsgTagNode::TEXT_KEPT) : 0;
    if (length != 0) std::memcpy(node->text, argument, length);
    std::memset(node->text + length, 0, sizeof(node->text) - length);
    if (analyzer.addCommandNode(node, 0.0f, 0.0f) != nullptr) return true;
    freeNodeData(node);
    return false;
}

namespace {

// The parse target of an owned text: only the owner matters; the text is
// parsed for its tags and never laid out. It counts as typed, so that its
// waits are kept as tags.
class cOwnedTextTarget : public nGUI::TextTarget {
public:
    explicit cOwnedTextTarget(uGUI* owner) : mpOwner(owner) {}
    void getTextSettings(nGUI::TextSettings& out) const override {
        out = nGUI::TextSettings{};
        out.mTypes = true;
    }
    rGUIFont* findTextFont(u32) const override { return nullptr; }
    uGUI* getTextOwner() const override { return mpOwner; }

private:
    uGUI* mpOwner;
};

}  // namespace

bool sAppGUI::runOwnedText(uGUI* owner, const char* text, OwnedNodeFn onNode) {
    if (owner == nullptr || text == nullptr) return false;
    cOwnedTextTarget target(owner);
    cGUIMessageAnalyzer analyzer(&target, -1);
    analyzer.parse(text, static_cast<u32>(std::strlen(text)));
    nGUI::MTag* list = analyzer.takeList();
    bool stays = false;
    for (const nGUI::MTag* tag = list; tag != nullptr; tag = tag->mpNext) {
        stays = stays || tag->getKind() == cGUIMessageAnalyzer::KIND_STAY;
        if (onNode != nullptr && tag->getKind() == nGUI::MTag::KIND_COMMAND && tag->getPayload() != nullptr)
            onNode(owner, tag->getPayload());
    }
    releaseMessageTags(&list);
    return stays;
}

void sAppGUI::onMessageTag(void* analyzer, u32 code, const char* argument, bool, void* owner) {
    if (analyzer == nullptr || owner == nullptr) return;
    auto& a = *static_cast<cGUIMessageAnalyzer*>(analyzer);
    const s32 set = currentSet();
    if (set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK) {
        const bool vx = set == sLauncher::EPISODE_VX;
        if (isOwnerOf(owner, vx ? "nVX::uScriptPlayer" : "nQK::uScriptPlayer")) {
            addScriptCodeNode(a, code, argument);
        } else if (isOwnerOf(owner, vx ? "nVX::uPreSetScript" : "nQK::uPreSetScript")) {
            runPresetScriptCode(code, argument);
        }
    }
    if (isOwnerOf(owner, "uBackLogGUI")) {
        addBackLogCodeNode(a, code, argument);
    } else if (isOwnerOf(owner, "uSysMsgGUI")) {
        addSysMsgTagNode(a, code, argument);
    }
}
