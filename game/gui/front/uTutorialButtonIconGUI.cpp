#include "game/gui/front/uTutorialButtonIconGUI.h"

#include <algorithm>
#include <cmath>

#include "core/object/KxDefineClass.h"
#include "game/app/AppKeyTable.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/uButtonGuideGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"

KX_DEFINE_CLASS(uTutorialButtonIconGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTutorialButtonIconGUI::cTutorialButtonIconParts, KxObject, 0);

namespace {

using Parts = uTutorialButtonIconGUI::cTutorialButtonIconParts;

// The button-guide bar's own instances, never shown by this GUI.
constexpr u32 kBarInstances[] = {19, 23};
constexpr u32 START_FLOW = 1;
constexpr u32 SEQ_SHOWN = 1;
constexpr u32 SEQ_PUT_AWAY = 7;
constexpr s32 TEXTURE_PAD = 2;
constexpr s32 TEXTURE_KEYS_FIRST = 3;
constexpr s32 TEXTURE_KEYS_SECOND = 4;

cGUIObjTexture* glyphOf(cGUIInstance* instance) {
    auto* animation = kxCast<cGUIInstAnimation>(instance);
    cGUIObjRoot* root = animation != nullptr ? animation->getRootObject() : nullptr;
    return root != nullptr ? kxCast<cGUIObjTexture>(root->findById(uTutorialButtonIconGUI::OBJECT_GLYPH)) : nullptr;
}

bool isPadInput() {
    const sInputAction* input = sInputAction::getInstance();
    return input == nullptr || input->isPadMode();
}

// Entry `index` of a request: the button in the low word, the icon kind in
// the high word.
s32 buttonOf(const cTutorialButtonIconList& request, u32 index) {
    return s32(cTutorialButtonIconList::iconOf(request.mEntries[index]));
}

void writeIconKind(cTutorialButtonIconList& request, u32 index, s32 kind) {
    request.mEntries[index] = cTutorialButtonIconList::makeEntry(u32(buttonOf(request, index)), u32(kind));
}

// A count from a caller's record: negative counts are none, and a list holds 50.
u32 cutCount(u64 count) {
    const s64 value = s64(count);
    return value < 0 ? 0u : u32(std::min<s64>(value, uTutorialButtonIconGUI::LIST_SIZE));
}

void applyRect(cGUIObjTexture* glyph, const f32 rect[4]) {
    if (glyph != nullptr) glyph->setTextureRect(KxVector4{rect[0], rect[1], rect[2], rect[3]});
}

}  // namespace

// ---- cTutorialButtonIconParts ----

void uTutorialButtonIconGUI::cTutorialButtonIconParts::reset() {
    if (mpInstance != nullptr) mpInstance->setVisible(false);
    std::fill(std::begin(mGlyphRect), std::end(mGlyphRect), 0.0f);
    mIconKind = 0;
    mTextureKind = 0;
    mButton = -1;
}

// ---- The GUI ----

uTutorialButtonIconGUI::uTutorialButtonIconGUI() : uAppGUI(LAYOUT) {}

u32 uTutorialButtonIconGUI::textureIdOf(s32 kind) { return uButtonGuideGUI::iconTextureOf(kind); }

void uTutorialButtonIconGUI::init() {
    uAppGUI::init();
    setPriority(DRAW_PRIORITY_ADDED);
    mpGroup = kxCast<cGUIInstNull>(findInstance("Null_button"));
    if (mpGroup != nullptr) mpGroup->setVisible(true);
    for (u32 id : {TEMPLATE_SET, TEMPLATE_ADDED, kBarInstances[0], kBarInstances[1]})
        if (cGUIInstance* instance = findInstance(id)) instance->setVisible(false);
    if (startSequence(START_FLOW)) setPlay(true);
}

void uTutorialButtonIconGUI::releaseResource() {
    for (auto& list : mList)
        for (Parts& part : list) part = Parts{};
    mListCount[0] = mListCount[1] = 0;
    mpGroup = nullptr;
    uAppGUI::releaseResource();
}

void uTutorialButtonIconGUI::move() {
    uAppGUI::move();
    const sInputAction* input = sInputAction::getInstance();
    if (input != nullptr && input->getInputMode() != input->getInputModeOld()) {
        refreshIcons();
        show();
    }
    if (mCurrentListKind != mLastListKind) {
        showList();
        show();
    }
    mLastListKind = mCurrentListKind;
}

// A sequence switch puts the glyph objects back to the sequence's first
// frame: the rectangle and every icon's sheet are set again.
void uTutorialButtonIconGUI::setInstanceSequence(cGUIInstance* instance, u32 sequenceId) {
    uAppGUI::setInstanceSequence(instance, sequenceId);
    applyRect(glyphOf(instance), mCurrentRect);
    for (s32 kind : {LIST_ADDED, LIST_SET}) {
        for (u32 i = 0; i < *countOf(kind); ++i) {
            const Parts& part = listOf(kind)[i];
            if (part.mpGlyph != nullptr) part.mpGlyph->setTexture(textureIdOf(part.mTextureKind));
        }
    }
}

// ---- Lists ----

Parts* uTutorialButtonIconGUI::listOf(s32 kind) {
    return kind == LIST_ADDED || kind == LIST_SET ? mList[kind - 1] : nullptr;
}

u32* uTutorialButtonIconGUI::countOf(s32 kind) {
    return kind == LIST_ADDED || kind == LIST_SET ? &mListCount[kind - 1] : nullptr;
}

u32 uTutorialButtonIconGUI::getListCount(s32 kind) const {
    return kind == LIST_ADDED || kind == LIST_SET ? mListCount[kind - 1] : 0;
}

const Parts* uTutorialButtonIconGUI::getParts(s32 kind, u32 index) const {
    return (kind == LIST_ADDED || kind == LIST_SET) && index < LIST_SIZE ? &mList[kind - 1][index] : nullptr;
}

cGUIInstAnimation* uTutorialButtonIconGUI::findTemplate(u32 id) { return kxCast<cGUIInstAnimation>(findInstance(id)); }

bool uTutorialButtonIconGUI::bindPart(Parts& part, u32 index, cGUIInstAnimation* templ) {
    if (part.mpInstance == nullptr) {
        cGUIInstAnimation* instance = index == 0 ? templ : kxCast<cGUIInstAnimation>(cloneInstance(templ));
        if (instance == nullptr) return false;
        if (index != 0) {
            if (cGUIInstance* parent = templ->getParent()) parent->addChild(instance);
            instance->setActive(true);
        }
        part.mpInstance = instance;
        part.mpGlyph = glyphOf(instance);
    }
    return true;
}

void uTutorialButtonIconGUI::applyGlyph(Parts& part) {
    if (isPadInput()) {
        part.mIconKind = ICON_PAD;
        part.mTextureKind = TEXTURE_PAD;
    } else {
        part.mIconKind = ICON_KEYBOARD;
        // The first key sheet holds entries 0-62, as the bar and the key
        // table's cells have it: the glyph's sheet and cell must agree.
        const s32 key = nAppKeyTable::getButtonIconIndex(part.mButton, nAppKeyTable::LAYOUT_KEYBOARD);
        part.mTextureKind = key <= nAppKeyTable::KEYBOARD_FIRST_SHEET_LAST ? TEXTURE_KEYS_FIRST : TEXTURE_KEYS_SECOND;
    }
    if (part.mpGlyph != nullptr) part.mpGlyph->setTexture(textureIdOf(part.mTextureKind));
    // Buttons without a glyph keep the rectangle they had.
    if (part.mButton < 0 || part.mButton >= BUTTON_NUM) return;
    nAppKeyTable::getButtonIconRect(part.mGlyphRect, nAppKeyTable::getButtonIconIndex(part.mButton, part.mIconKind),
                                    part.mIconKind);
    applyRect(part.mpGlyph, part.mGlyphRect);
}

void uTutorialButtonIconGUI::fill(Parts& part, cTutorialButtonIconList& request, u32 index) {
    part.mButton = buttonOf(request, index);
    applyGlyph(part);
    writeIconKind(request, index, part.mIconKind);
    const cTutorialButtonIconList::cPosition& at = request.mPositions[index];
    if (part.mpInstance != nullptr && std::isfinite(at.x) && std::isfinite(at.y)) {
        part.mpInstance->setPosX(at.x);
        part.mpInstance->setPosY(at.y);
    }
}

void uTutorialButtonIconGUI::addIcon(cTutorialButtonIconList& request) {
    setPriority(DRAW_PRIORITY_ADDED);
    cGUIInstAnimation* templ = findTemplate(TEMPLATE_ADDED);
    if (templ == nullptr) return;
    templ->setVisible(true);
    u32& count = mListCount[LIST_ADDED - 1];
    if (count >= LIST_SIZE) return;
    Parts& part = mList[LIST_ADDED - 1][count];
    if (!bindPart(part, count, templ)) return;
    fill(part, request, 0);
    ++count;
    mCurrentListKind = LIST_ADDED;
    showList();
}

void uTutorialButtonIconGUI::setIconList(cTutorialButtonIconList& request) {
    resetList(LIST_SET);
    setPriority(DRAW_PRIORITY_SET);
    cGUIInstAnimation* templ = findTemplate(TEMPLATE_SET);
    if (templ == nullptr) return;
    const u32 count = cutCount(request.mEntryCount);
    Parts* list = mList[LIST_SET - 1];
    u32& listCount = mListCount[LIST_SET - 1];
    // An empty request shows nothing, not the template's last glyph.
    if (count > 0 && bindPart(list[0], 0, templ)) {
        templ->setVisible(true);
        fill(list[0], request, 0);
    }
    listCount = count;
    for (u32 i = 1; i < count; ++i) {
        if (!bindPart(list[i], i, templ)) continue;
        list[i].mpInstance->setVisible(true);
        fill(list[i], request, i);
    }
    mCurrentListKind = LIST_SET;
    showList();
}

void uTutorialButtonIconGUI::selectList(s32 kind) {
    mCurrentListKind = kind;
    showList();
    show();
}

void uTutorialButtonIconGUI::showList() {
    const s32 other = mCurrentListKind == LIST_ADDED ? LIST_SET : LIST_ADDED;
    if (listOf(mCurrentListKind) == nullptr) return;
    Parts* shown = listOf(mCurrentListKind);
    for (u32 i = 0; i < *countOf(mCurrentListKind); ++i) {
        if (shown[i].mpInstance == nullptr) continue;
        std::copy(std::begin(shown[i].mGlyphRect), std::end(shown[i].mGlyphRect), mCurrentRect);
        shown[i].mpInstance->setVisible(true);
        setInstanceSequence(shown[i].mpInstance, SEQ_SHOWN);
    }
    Parts* hidden = listOf(other);
    for (u32 i = 0; i < *countOf(other); ++i) {
        if (hidden[i].mpInstance == nullptr) continue;
        hidden[i].mpInstance->setVisible(false);
        if (other == LIST_ADDED) setInstanceSequence(hidden[i].mpInstance, SEQ_PUT_AWAY);
    }
}

void uTutorialButtonIconGUI::show() {
    Parts* list = listOf(mCurrentListKind);
    if (list == nullptr) return;
    for (u32 i = 0; i < *countOf(mCurrentListKind); ++i) {
        if (list[i].mpInstance == nullptr) continue;
        std::copy(std::begin(list[i].mGlyphRect), std::end(list[i].mGlyphRect), mCurrentRect);
        setInstanceSequence(list[i].mpInstance, SEQ_SHOWN);
    }
}

void uTutorialButtonIconGUI::hide(s32 kind) {
    Parts* list = listOf(kind);
    if (list == nullptr) return;
    for (u32 i = 0; i < *countOf(kind); ++i)
        if (list[i].mpInstance != nullptr) list[i].mpInstance->setVisible(false);
}

void uTutorialButtonIconGUI::resetList(s32 kind) {
    Parts* list = listOf(kind);
    if (list == nullptr || *countOf(kind) == 0) return;
    for (u32 i = 0; i < LIST_SIZE; ++i) list[i].reset();
    *countOf(kind) = 0;
}

void uTutorialButtonIconGUI::clearList(s32 kind) { resetList(kind); }

void uTutorialButtonIconGUI::moveIcon(u32 index, f32 x, f32 y) {
    if (mCurrentListKind != LIST_SET || index >= mListCount[LIST_SET - 1]) return;
    cGUIInstAnimation* instance = mList[LIST_SET - 1][index].mpInstance;
    if (instance == nullptr || !std::isfinite(x) || !std::isfinite(y)) return;
    instance->setPosX(x);
    instance->setPosY(y);
}

void uTutorialButtonIconGUI::refreshIcons() {
    Parts* list = listOf(mCurrentListKind);
    if (list == nullptr) return;
    for (u32 i = 0; i < *countOf(mCurrentListKind); ++i) applyGlyph(list[i]);
}
