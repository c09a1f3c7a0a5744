#include "gui/text/GUIMessageText.h"

#include <cmath>
#include <cstring>

#include "gui/draw/GUIDraw.h"
#include "gui/filter/cGUIFontFilter.h"
#include "gui/font/rGUIFont.h"
#include "gui/layout/rGUI.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/GUIQuad.h"
#include "gui/style/rGUIStyle.h"
#include "render/device/cDraw.h"

namespace nGUI {

namespace {

using A = cGUIMessageAnalyzer;
namespace Item = DrawItem;

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kVertexBytes = 24;
constexpr f32 kHalfTexel = 0.5f;

sGUI* gui() { return sGUI::getInstance(); }
bool isKind(const MTag* tag, u32 kind) { return tag != nullptr && tag->getKind() == kind; }
bool advances(const MTag* tag) { return (tag->mKind & A::TAG_ADVANCE) != 0; }
bool isGlyphTag(const MTag* tag) { return isKind(tag, A::KIND_CHAR) || isKind(tag, A::KIND_ICON); }
const rGUIFont::Glyph* glyphOf(const MTag* tag) { return tag->getPointer<const rGUIFont::Glyph>(2); }

// Appends a draw item of `kind` at `*tail`; null when the pool is empty.
MTag* appendItem(MTag**& tail, u32 kind) {
    sGUI* system = gui();
    MTag* item = system != nullptr ? system->takeMessageTag(kind) : nullptr;
    if (item == nullptr) return nullptr;
    *tail = item;
    tail = &item->mpNext;
    return item;
}

// A batch of `texture` after `from` (the last line item, or the head).
MTag* batchAfter(MTag* from, nDraw::Texture* texture) {
    for (MTag* item = from; item != nullptr; item = item->mpNext) {
        if (item != from && isKind(item, Item::KIND_LINE)) return nullptr;
        if (isKind(item, Item::KIND_BATCH) && Item::batchTexture(item) == texture) return item;
    }
    return nullptr;
}

void markStale(sGUI::Range& range) {
    const sGUI* system = gui();
    if (system == nullptr || !range.isAllocated()) return;
    range.mWord = (range.mWord & ~sGUI::Range::SET_MASK) | system->getCreatedSetMask() << sGUI::Range::SET_SHIFT;
}

}  // namespace

// ---- Settings ----

void MessageText::getTextSettings(TextSettings& out) const {
    out.mSizeX = mSize.x;
    out.mSizeY = mSize.y;
    out.mFontSizeX = f32(mFontSize.width);
    out.mFontSizeY = f32(mFontSize.height);
    out.mLetterSpace = mLetterSpace;
    out.mLineSpace = mLineSpace;
    out.mTextDirection = getTextDirection();
    out.mMonospace = getMonospace();
    out.mUseRuby = getUseRuby();
    out.mAutoWrap = getAutoWrap();
    out.mAutoShortening = getAutoShortening();
    out.mAutoScale = getAutoScale();
    out.mLayout = u8(getLayoutValue());
    out.mLetterHAlign = getLetterHAlign();
    out.mLetterVAlign = getLetterVAlign();
    getTextBox(out.mOriginX, out.mOriginY, out.mRightEdge);
    out.mFont = mFont;
    out.mTypingSpeed = mTypingSpeed;
    out.mTextFlags = mTextFlags;
    out.mTypes = isTypingText();
    out.mTargetKind = textTargetKind();
}

rGUIFont* MessageText::getFont(u32 id) const {
    const sGUI* system = gui();
    const rGUI* layout = textLayout();
    cResource* font = nullptr;
    if (layout == nullptr || (system != nullptr && (system->getFlags() & sGUI::FLAG_USE_SYSTEM_FONT) != 0)) {
        font = system != nullptr ? system->getFontSlot(id) : nullptr;
    } else if (const ResourceRecord* record = layout->findFont(id)) {
        font = record->mpResource;
    }
    return kxCast<rGUIFont>(font);
}

cGUIFontFilter* MessageText::findFontFilter(u32 id) const {
    if (id == FILTER_NONE) return nullptr;
    KxObject* object = nullptr;
    if ((id & FILTER_SYSTEM) != 0) {
        object = gui() != nullptr ? gui()->getFontFilter(id & ~FILTER_SYSTEM) : nullptr;
    } else if (const rGUI* layout = textLayout()) {
        object = layout->findFileObject(id);
    }
    return kxCast<cGUIFontFilter>(object);
}

void MessageText::setFontFilter(u32 slot, u32 id) {
    if (slot >= 2) return;
    mFontFilter[slot] = id;
    releasePass(mFilterPass[slot]);
    bool replaces = false;
    for (u32 i = 0; i < 2; ++i) {
        const cGUIFontFilter* filter = findFontFilter(mFontFilter[i]);
        replaces = replaces || (filter != nullptr && !filter->skipsIcon(mTextFlags, i));
    }
    setTextFlag(TEXT_FILTER_REPLACES_BASE, replaces);
}

void MessageText::setColor(u32 colour) {
    if (colour == mColor) return;
    mColor = colour;
    invalidateTextVertices();
}

void MessageText::setFontStyleId(u32 id) {
    mFontStyleId = id;
    const sGUI* system = gui();
    cResource* style = system != nullptr ? system->getStyle() : nullptr;
    if (id == 0 || id > rGUIStyle::MAX_ID || style == nullptr || !style->isKindOf(&rGUIStyle::DTI)) return;
    if (const rGUIStyle::Style* found = static_cast<rGUIStyle*>(style)->findStyle(id)) setRGB(found->mColor);
}

void MessageText::setSamplerState(u32 v) {
    if ((v & 0xF) == getSamplerState()) return;
    setBits(12, 4, v);
    invalidateTextVertices();
}

void MessageText::setFontSize(KxSize size) {
    if (size == mFontSize) return;
    mFontSize = size;
    mTextFlags |= TEXT_RELAYOUT;
}

bool MessageText::setField20(u32 v) {
    if ((v & 0xF) == getField20()) return false;
    setBits(20, 4, v);
    return true;
}

void MessageText::setTypingSpeed(f32 speed) {
    mTypingSpeed = speed;
    mInterval = speed;
}

// ---- Setting texts ----

void MessageText::setText(const char* text) {
    setMessage(text, text != nullptr ? u32(std::strlen(text)) : 0, -1);
}

void MessageText::analyze(const char* text, u32 length, s32 page, bool alternatives, s32 speaker, s32 listener) {
    clearMessage();
    if (text == nullptr) return;
    {
        A analyzer(this, page);
        if (alternatives) {
            analyzer.setSpeakerAlternative(speaker);
            analyzer.setListenerAlternative(listener);
        }
        analyzer.analyze(text, length);
        mExtentWidth = analyzer.getPageWidth();
        mExtentHeight = analyzer.getPageHeight();
        mpTags = analyzer.takeList();
    }
    onHoldingText(true);
    if (isTypingText()) resetTyping(TYPING);
}

void MessageText::setMessage(const char* text, u32 length, s32 page) { analyze(text, length, page, false, 0, 0); }

void MessageText::setMessageWithAlternatives(const char* text, s32 speaker, s32 listener, u32 length) {
    analyze(text, length, -1, true, speaker, listener);
}

void MessageText::resetTyping(u32 state) {
    mpPageStart = mpCurrent = state == IDLE ? nullptr : mpTags;
    mTypingFlags &= ~TYPING_RELEASE_MASK;
    mElapsed = 0.0f;
    mShown = 0;
    mInRubyText = false;
    setTypingState(state);
}

void MessageText::clearMessage() {
    if (sGUI* system = gui()) system->releaseMessageTags(&mpTags);
    mpTags = nullptr;
    releaseDrawBuffers();
    mExtentWidth = mExtentHeight = 0.0f;
    onHoldingText(false);
    if (isTypingText()) resetTyping(IDLE);
}

void MessageText::relayout() {
    if (mpTags != nullptr) {
        A analyzer(this, -1);
        // The layout may insert line tags: a page start or current tag stays valid.
        mpTags = analyzer.relayout(mpTags);
        analyzer.takeList();
        mExtentWidth = analyzer.getPageWidth();
        mExtentHeight = analyzer.getPageHeight();
        if (mpTags == nullptr) mpPageStart = mpCurrent = nullptr;
    }
    invalidateTextVertices();
}

void MessageText::setMessageId(u32 id) {
    if (id == mMessageId) return;
    mMessageId = id;
    setMessageIndex("");
}

void MessageText::setMessageIndex(const char* label) {
    const rGUI* layout = textLayout();
    const ResourceRecord* record = layout != nullptr ? layout->findMessage(mMessageId) : nullptr;
    cResource* resource = record != nullptr ? record->mpResource : nullptr;
    if (label == nullptr || resource == nullptr || !resource->isKindOf(&rGUIMessage::DTI)) return;
    const rGUIMessage* messages = static_cast<const rGUIMessage*>(resource);
    const rGUIMessage::Label* found = messages->findLabel(label);
    if (found == nullptr) return;
    if (mpLabel != nullptr && found->mpText != nullptr && std::strcmp(mpLabel, found->mpText) == 0) return;
    mpLabel = found->mpText;
    const char* text = messages->getMessage(found->mIndex & rGUIMessage::INDEX_MASK);
    setMessage(text, text != nullptr ? u32(std::strlen(text)) : 0, -1);
}

// ---- Queries ----

u32 MessageText::getShownCharCount() const { return A::countChars(getFirstShownTag(), getShownEndTag(), true); }

u32 MessageText::getLineCharCount(u32 line, u32 page, bool withIcons) const {
    const MTag* lineTag = A::findLine(mpTags, line, page);
    u32 count = 0;
    for (const MTag* tag = lineTag != nullptr ? lineTag->mpNext : nullptr;
         tag != nullptr && !isKind(tag, A::KIND_LINE) && !isKind(tag, A::KIND_PAGE); tag = tag->mpNext) {
        count += isKind(tag, A::KIND_CHAR) || (withIcons && isKind(tag, A::KIND_ICON)) ? 1 : 0;
    }
    return count;
}

u32 MessageText::getPageCharCount(u32 page, bool withIcons) const {
    const MTag* start = A::findPage(mpTags, page);
    if (start == nullptr) return 0;
    const MTag* end = start->mpNext;
    while (end != nullptr && !isKind(end, A::KIND_PAGE)) end = end->mpNext;
    return A::countChars(start, end, withIcons);
}

void MessageText::getCharPosition(u32 n, u32 line, u32 page, bool withIcons, f32& x, f32& y) const {
    A::getCharPosition(mpTags, n, line, page, withIcons, x, y);
}

void MessageText::getLinePosition(u32 line, u32 page, f32& x, f32& y) const {
    A::getLinePosition(mpTags, line, page, x, y);
}

u32 MessageText::getCurrentPage() const {
    u32 pages = 0;
    for (const MTag* tag = mpTags != nullptr ? mpTags->mpNext : nullptr; tag != nullptr && tag != mpCurrent;
         tag = tag->mpNext) {
        pages += isKind(tag, A::KIND_PAGE) ? 1 : 0;
    }
    return pages;
}

// ---- Typing ----

void MessageText::setTypingState(u32 state) {
    const u32 old = mTypingState;
    mTypingState = state;
    if (state != old) notifyTypingState(state, old);
}

void MessageText::updateText(f32 delta) {
    if ((mTextFlags & TEXT_RELAYOUT) != 0) {
        relayout();
        mTextFlags &= ~TEXT_RELAYOUT;
    }
    if (!isTypingText() || mpTags == nullptr) return;
    if ((mTypingFlags & TYPING_SHOW_PAGE) != 0) {
        showRestOfPage();
        mTypingFlags &= ~TYPING_SHOW_PAGE;
        return;
    }
    mElapsed += addsAbsoluteDelta() ? std::fabs(delta) : delta;
    switch (mTypingState) {
        case TYPING: {
            const u32 before = mShown;
            typeStep();
            if (mShown != before) {
                invalidateTextVertices();
                if ((mTypingFlags & TYPING_EVENT) != 0) notifyTextTyped(mShown - before);
            }
            break;
        }
        case TIMED_WAIT:
            if (mpCurrent != nullptr && std::trunc(mElapsed) >= f32(mpCurrent->mSlot[2])) {
                setTypingState(TYPING);
                mElapsed -= f32(mpCurrent->mSlot[2]);
                mpCurrent = mpCurrent->mpNext;
            }
            break;
        case WAIT_STAY:
            if ((mTypingFlags & TYPING_STAY_CANCEL) != 0) {
                mTypingFlags &= ~TYPING_STAY_CANCEL;
                setTypingState(TYPING);
                mElapsed = 0.0f;
                if (mpCurrent != nullptr) mpCurrent = mpCurrent->mpNext;
            }
            break;
        case WAIT_PAGE:
            if ((mTypingFlags & TYPING_NEXT_PAGE) != 0) {
                mTypingFlags &= ~TYPING_NEXT_PAGE;
                setTypingState(TYPING);
                mElapsed = 0.0f;
                mShown = 0;
                mpPageStart = mpCurrent;
                if (mpCurrent != nullptr) mpCurrent = mpCurrent->mpNext;
                releaseDrawBuffers();
            }
            break;
        case WAIT_HIDE:
            if (mpCurrent != nullptr && std::trunc(mElapsed) >= f32(mpCurrent->mSlot[2])) {
                hideText();
                setTypingState(IDLE);
            }
            break;
        default:
            break;
    }
}

void MessageText::typeStep() {
    const bool now = (mTypingFlags & TYPING_SKIP_TO_STOP) != 0;
    mTypingFlags &= ~TYPING_SKIP_TO_STOP;
    while (mTypingState == TYPING && mpCurrent != nullptr) {
        MTag* tag = mpCurrent;
        switch (tag->getKind()) {
            case A::KIND_SPEED:
                mInterval = tag->getFloat(2);
                break;
            case A::KIND_CHAR:
            case A::KIND_ICON:
            case A::KIND_TAB:
                if (mInRubyText) break;
                if (!now && mElapsed < mInterval) return;
                ++mShown;
                mElapsed -= mInterval;
                if (isKind(tag, A::KIND_CHAR) && (mTypingFlags & TYPING_REPORT_CHARS) != 0) {
                    if (const rGUIFont::Glyph* glyph = glyphOf(tag)) notifyCharTyped(glyph->Code);
                }
                break;
            case A::KIND_TIME:
                mElapsed = 0.0f;
                setTypingState(TIMED_WAIT);
                return;
            case A::KIND_STAY:
                setTypingState(WAIT_STAY);
                return;
            case A::KIND_PAGE:
                if (tag == mpPageStart) break;
                setTypingState(WAIT_PAGE);
                return;
            case A::KIND_DISP:
                mElapsed = 0.0f;
                setTypingState(WAIT_HIDE);
                return;
            case A::KIND_RUBY_TEXT:
                mInRubyText = (tag->mKind & A::TAG_CLOSE) == 0;
                break;
            case A::KIND_COMMAND:
                if (advances(tag)) {
                    if (!now && mElapsed < mInterval) return;
                    ++mShown;
                    mElapsed -= mInterval;
                }
                onCommandTyped(tag->getPayload(), tag->mKind >> 9);
                break;
            default:
                break;
        }
        // A command may have changed the state: the step stays on its tag.
        if (mTypingState != TYPING) return;
        // A command that moved the typing (a new page) leaves it where it put it.
        if (mpCurrent != tag) continue;
        mpCurrent = tag->mpNext;
    }
    if (mTypingState == TYPING && mpCurrent == nullptr) setTypingState(IDLE);
}

void MessageText::showRestOfPage() {
    for (; mpCurrent != nullptr; mpCurrent = mpCurrent->mpNext) {
        if (mpCurrent == mpPageStart) continue;
        if (isKind(mpCurrent, A::KIND_PAGE)) {
            setTypingState(WAIT_PAGE);
            break;
        }
        if (isKind(mpCurrent, A::KIND_COMMAND) && stopsAtCommands() && isStopCommand(mpCurrent->getPayload())) {
            setTypingState(WAIT_STAY);
            break;
        }
        if (isKind(mpCurrent, A::KIND_RUBY_TEXT)) mInRubyText = (mpCurrent->mKind & A::TAG_CLOSE) == 0;
    }
    invalidateTextVertices();
    if (mpCurrent == nullptr) setTypingState(IDLE);
}

MTag* MessageText::setPage(u32 page, bool typing) {
    MTag* start = A::findPage(mpTags, page);
    if (start == nullptr) return nullptr;
    mpPageStart = start;
    mpCurrent = start->mpNext;
    mInRubyText = false;
    releaseDrawBuffers();
    mElapsed = 0.0f;
    if (typing) {
        setTypingState(TYPING);
    } else {
        showRestOfPage();
    }
    return start;
}

void MessageText::getTypingPosition(s32& index, u32& state) const {
    state = mTypingState;
    index = -1;
    if (mpTags == nullptr) return;
    s32 at = 0;
    for (const MTag* tag = mpTags; tag != nullptr && tag != mpCurrent; tag = tag->mpNext) ++at;
    index = at;
}

void MessageText::setTypingPosition(s32 index, u32 state) {
    if (index < 0) return;
    mShown = 0;
    mInRubyText = false;
    mpPageStart = mpTags;
    MTag* tag = mpTags;
    for (s32 i = 0; tag != nullptr && i < index; ++i, tag = tag->mpNext) {
        const u32 kind = tag->getKind();
        if (kind == A::KIND_PAGE) {
            mpPageStart = tag;
            mShown = 0;
        } else if (kind == A::KIND_RUBY_TEXT) {
            mInRubyText = (tag->mKind & A::TAG_CLOSE) == 0;
        } else if ((kind == A::KIND_CHAR || kind == A::KIND_ICON || kind == A::KIND_TAB) && !mInRubyText) {
            ++mShown;
        }
    }
    mpCurrent = tag;
    mElapsed = 0.0f;
    setTypingState(state);
    invalidateTextVertices();
}

// ---- Draw lists and buffers ----

void MessageText::invalidateTextVertices() {
    markStale(mBase.mVertices);
    markStale(mBase.mIndices);
    for (Pass& pass : mFilterPass) {
        markStale(pass.mVertices);
        markStale(pass.mIndices);
    }
}

void MessageText::releasePass(Pass& pass) {
    sGUI* system = gui();
    if (system == nullptr) return;
    if (pass.mVertices.isAllocated()) system->freeVertexRange(&pass.mVertices);
    if (pass.mIndices.isAllocated()) system->freeIndexRange(&pass.mIndices);
    system->releaseMessageTags(&pass.mpList);
}

void MessageText::releaseDrawBuffers() {
    releasePass(mBase);
    for (Pass& pass : mFilterPass) releasePass(pass);
    mTextFlags &= ~TEXT_BASE_LIST_BUILT;
}

bool MessageText::endsShownRange(const MTag* tag, const MTag* end) const {
    if (tag == end) return true;
    return isTypingText() && isKind(tag, A::KIND_PAGE) && tag != getFirstShownTag();
}

bool MessageText::acceptsIcon(cGUIFontFilter* filter) const {
    if (filter == nullptr) return true;
    const sGUI* system = gui();
    const bool useIconFilter = system != nullptr && (system->getFlags() & sGUI::FLAG_USE_ICON_FONT_FILTER) != 0;
    return useIconFilter || !filter->skipsIcon(mTextFlags, A::KIND_ICON);
}

void MessageText::buildDrawList(Pass& pass, cGUIFontFilter* filter) {
    MTag** tail = &pass.mpList;
    MTag* searchFrom = nullptr;
    const rGUIFont* font = nullptr;
    for (MTag* tag = getFirstShownTag(); tag != nullptr && !endsShownRange(tag, nullptr); tag = tag->mpNext) {
        const u32 kind = tag->getKind();
        if (kind == A::KIND_FONT) {
            font = tag->getPointer<const rGUIFont>(2);
        } else if (isGlyphTag(tag) && advances(tag)) {
            const rGUIFont::Glyph* glyph = glyphOf(tag);
            if (glyph == nullptr || font == nullptr || (kind == A::KIND_ICON && !acceptsIcon(filter))) continue;
            nDraw::Texture* texture = font->getTexture(glyph->getTextureIndex());
            MTag* batch = batchAfter(searchFrom != nullptr ? searchFrom : pass.mpList, texture);
            if (batch == nullptr && (batch = appendItem(tail, Item::KIND_BATCH)) != nullptr) {
                batch->setPointer(0, texture);
            }
            if (batch != nullptr) ++Item::glyphCount(batch);
        } else if (kind == A::KIND_LINE && filter != nullptr && filter->usesLineItems(mTextFlags, kind)) {
            if (MTag* item = appendItem(tail, Item::KIND_LINE)) {
                item->setPointer(0, tag);
                searchFrom = item;
            }
        } else if (kind == A::KIND_COMMAND && advances(tag)) {
            if (MTag* item = appendItem(tail, Item::KIND_COMMAND)) item->setPointer(0, tag);
        }
    }
}

bool MessageText::allocDrawBuffers(Pass& pass, cGUIFontFilter* filter) {
    sGUI* system = gui();
    if (system == nullptr) return false;
    u32 vertices = 0, indices = 0;
    for (MTag* item = pass.mpList; item != nullptr; item = item->mpNext) {
        if (!isKind(item, Item::KIND_BATCH)) continue;
        const u32 n = Item::glyphCount(item);
        u32 batchIndices = 6 * n + 2, batchVertices = 4 * n;
        if (filter != nullptr) {
            batchIndices = filter->countBatch(item);
            batchVertices = Item::vertexCount(item);
        }
        Item::firstVertex(item) = vertices;
        Item::firstIndex(item) = indices;
        vertices += batchVertices;
        indices += batchIndices;
    }
    if (vertices == 0 || indices == 0) return false;
    if (!system->allocVertexRange(&pass.mVertices, vertices * kVertexBytes)) return false;
    if (!system->allocIndexRange(&pass.mIndices, indices * u32(sizeof(u16)))) {
        system->freeVertexRange(&pass.mVertices);
        return false;
    }
    return true;
}

u32 MessageText::iconColorOf(u32 textColor, u32 current) const {
    switch (getIconColorType()) {
        case 0: return kWhite;
        case 1: return (kWhite & 0xFFFFFF) | (textColor & 0xFF000000u);
        case 2: return textColor;
        default: return current;
    }
}

void MessageText::writeGlyphQuad(GlyphContext& context, const MTag* tag) {
    const rGUIFont::Glyph* glyph = glyphOf(tag);
    if (glyph == nullptr || context.mpFont == nullptr || context.mpVertices == nullptr) return;
    MTag* batch = findGlyphBatch(context.mpDrawList, context.mpFont->getTexture(glyph->getTextureIndex()));
    if (batch == nullptr) return;
    const f32 f = context.mFlip ? -1.0f : 1.0f;
    const f32 inset = context.mpFont->getIsInsertSpace() ? 0.0f : context.mInset;
    const f32 x = tag->getFloat(4), y = tag->getFloat(5), w = tag->getFloat(6), h = tag->getFloat(7);
    u8* out = context.mpVertices + u64{Item::firstVertex(batch) + Item::vertexCount(batch)} * kVertexBytes;
    const u32 colour = isKind(tag, A::KIND_ICON) ? context.mIconColor : context.mTextColor;
    cGUIFontFilter::writeQuad(out, x, y * f, x + w, (y + h) * f, 0, colour, *glyph, inset,
                              (tag->mKind & A::TAG_TURNED) != 0);
    ++Item::glyphCount(batch);
    Item::vertexCount(batch) = 4 * Item::glyphCount(batch);
}

void MessageText::writeVertices(Pass& pass, cGUIFontFilter* filter, u32 depth) {
    const sGUI* system = gui();
    GlyphContext context;
    context.mpVertices = system != nullptr ? static_cast<u8*>(lockedVertices(*system, pass.mVertices)) : nullptr;
    context.mpIndices = system != nullptr ? static_cast<u16*>(lockedIndices(*system, pass.mIndices)) : nullptr;
    if (context.mpVertices == nullptr || context.mpIndices == nullptr) return;
    context.mDepth = depth;
    context.mFlip = drawsIn3D();
    context.mInset = kHalfTexel;
    context.mpDrawList = pass.mpList;
    for (MTag* item = pass.mpList; item != nullptr; item = item->mpNext) {
        if (isKind(item, Item::KIND_BATCH)) Item::glyphCount(item) = Item::vertexCount(item) = 0;
        if (isKind(item, Item::KIND_COMMAND)) item->mSlot[2] = 0;
    }
    context.mTextColor = mColor;
    context.mIconColor = iconColorOf(mColor, 0);
    MTag* lineCursor = pass.mpList;
    const MTag* end = getShownEndTag();
    for (MTag* tag = getFirstShownTag(); tag != nullptr && !endsShownRange(tag, end); tag = tag->mpNext) {
        switch (tag->getKind()) {
            case A::KIND_FONT:
                context.mpFont = tag->getPointer<const rGUIFont>(2);
                break;
            case A::KIND_SIZE:
                context.mCharSize = (tag->mSlot[2] & 0xFF) == 1 ? f32(mFontSize.height) : tag->getFloat(4);
                break;
            case A::KIND_COLOR:
                context.mTextColor = (tag->mKind & A::TAG_CLOSE) != 0 ? mColor : tag->mSlot[2];
                context.mIconColor = iconColorOf(context.mTextColor, context.mIconColor);
                break;
            case A::KIND_RGB:
            case A::KIND_STYLE:
                context.mTextColor = (tag->mKind & A::TAG_CLOSE) != 0
                                         ? mColor
                                         : (tag->mSlot[2] & 0xFFFFFF) | (context.mTextColor & 0xFF000000u);
                context.mIconColor = iconColorOf(context.mTextColor, context.mIconColor);
                break;
            case A::KIND_LINE:
                if (filter != nullptr && filter->usesLineItems(mTextFlags, A::KIND_LINE)) {
                    for (MTag* item = lineCursor; item != nullptr; item = item->mpNext) {
                        if (isKind(item, Item::KIND_LINE) && Item::lineOf(item) == tag) {
                            context.mpSearchFrom = lineCursor = item;
                            break;
                        }
                    }
                }
                break;
            case A::KIND_CHAR:
            case A::KIND_ICON:
                if (!advances(tag)) break;
                if (filter == nullptr) {
                    writeGlyphQuad(context, tag);
                } else if (isKind(tag, A::KIND_CHAR) || acceptsIcon(filter)) {
                    filter->writeGlyph(context, tag);
                }
                break;
            case A::KIND_COMMAND:
                for (MTag* item = pass.mpList; item != nullptr; item = item->mpNext) {
                    if (isKind(item, Item::KIND_COMMAND) && Item::commandOf(item) == tag) item->mSlot[2] = 1;
                }
                applyCommandToDraw(context, tag);
                break;
            default:
                break;
        }
    }
    for (MTag* item = pass.mpList; item != nullptr; item = item->mpNext) {
        if (isKind(item, Item::KIND_LINE) && filter != nullptr) filter->setupLine(context, item);
        if (!isKind(item, Item::KIND_BATCH)) continue;
        if (filter != nullptr) {
            filter->writeIndices(context, item);
            continue;
        }
        // A strip of the shown glyphs, joined by repeated indices.
        const u32 n = Item::glyphCount(item);
        u16* out = context.mpIndices + Item::firstIndex(item);
        for (u32 i = 0; i < n; ++i) {
            const u32 v = Item::firstVertex(item) + 4 * i;
            for (u32 k = 0; k < 4; ++k) *out++ = u16(v + k);
            if (i + 1 < n) {
                *out++ = u16(v + 3);
                *out++ = u16(v + 4);
            }
        }
        Item::indexCount(item) = n != 0 ? 6 * n - 2 : 0;
    }
}

void MessageText::issueDraws(Draw& draw, Pass& pass, cGUIFontFilter* filter) {
    const sGUI* system = gui();
    for (MTag* item = pass.mpList; item != nullptr && system != nullptr; item = item->mpNext) {
        const u32 kind = item->getKind();
        if (kind == Item::KIND_COMMAND) {
            MTag* command = Item::commandOf(item);
            if (command != nullptr && advances(command)) drawCommandItem(draw, command);
        } else if (kind == Item::KIND_BATCH && Item::indexCount(item) != 0) {
            draw.setDeviceTexture(Item::batchTexture(item));
            draw.setVertexBuffer(system->getCurrentVertexBuffer(), pass.mVertices.mOffset);
            if (cDraw* context = draw.getContext()) {
                context->setIndexBuffer(system->getCurrentIndexBuffer());
                context->setTopology(TOPOLOGY_STRIP);
                context->beginDraw();
                context->drawIndices(Item::indexCount(item),
                                     pass.mIndices.mOffset / u32(sizeof(u16)) + Item::firstIndex(item), 0);
                context->endDraw();
            }
        } else if (kind == Item::KIND_LINE && filter != nullptr) {
            filter->applyLine(draw, item);
        }
    }
}

void MessageText::drawPass(Draw& draw, Pass& pass, cGUIFontFilter* filter, u32 depth) {
    const sGUI* system = gui();
    if (system == nullptr) return;
    if (pass.mpList == nullptr) {
        buildDrawList(pass, filter);
        allocDrawBuffers(pass, filter);
    }
    if (!pass.mVertices.isAllocated() || !pass.mIndices.isAllocated()) return;
    if (isStale(*system, pass.mVertices) || isStale(*system, pass.mIndices)) {
        writeVertices(pass, filter, depth);
        markWritten(*system, pass.mVertices);
        markWritten(*system, pass.mIndices);
    }
    if (filter != nullptr) filter->begin(draw);
    issueDraws(draw, pass, filter);
    if (filter != nullptr) filter->end(draw);
}

void MessageText::drawText(Draw& draw) {
    if (mpTags == nullptr) return;
    draw.setBlendState(getBlendState());
    draw.setSamplerState(getSamplerState(), true);
    draw.setShaderMode(1);
    setTextMatrices(draw);
    cGUIFontFilter* filters[2] = {findFontFilter(mFontFilter[0]), findFontFilter(mFontFilter[1])};
    u32 depth = 0;
    for (cGUIFontFilter*& filter : filters) {
        if (filter != nullptr && !filter->isEnabled()) filter = nullptr;
        if (filter != nullptr) depth += filter->getQuadsPerGlyph();
    }
    const bool replaces = (mTextFlags & TEXT_FILTER_REPLACES_BASE) != 0;
    if (replaces && depth > 0) --depth;
    for (u32 slot : {1u, 0u}) {
        if (filters[slot] == nullptr) continue;
        drawPass(draw, mFilterPass[slot], filters[slot], depth);
        depth -= filters[slot]->getQuadsPerGlyph() < depth ? filters[slot]->getQuadsPerGlyph() : depth;
    }
    if (replaces) return;
    if ((mTextFlags & TEXT_BASE_LIST_BUILT) == 0) {
        releasePass(mBase);
        mTextFlags |= TEXT_BASE_LIST_BUILT;
    }
    drawPass(draw, mBase, nullptr, depth);
}

}  // namespace nGUI
