// Analyses and lays out arbitrary bytes as message text with a generated
// font (every glyph resident in its cache, so no page is needed): the first
// 16 bytes give the target's settings (box, sizes, spaces, direction, wrap,
// shortening, scaling, alignment, typing, wanted page, tags on or off), the
// rest is the text. A tag handler appends command tags and parses
// replacement text; the list is queried and laid out again. The same text is
// then typed out by a text object over a bounded number of frames, with the
// wait-releasing requests, huge and negative deltas and jumps of the typing
// position that byte 12 chooses. Every tag must come back to the pool.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/object/KxObject.h"
#include "gui/font/rGUIFont.h"
#include "gui/font/rGUIIconInfo.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui_text/GuiTextFixture.h"
#include "GUITextFuzzSupport.h"

namespace {

class FuzzGUI : public sGUI {
public:
    explicit FuzzGUI(const Settings& settings) : sGUI(settings) {}
    void onMessageTag(void* analyzer, u32 code, const char*, bool closing, void*) override {
        auto* a = static_cast<cGUIMessageAnalyzer*>(analyzer);
        if (code == cGUIMessageAnalyzer::tagCode("CMD") && !closing) {
            void* payload = allocate(16);
            if (a->addCommandNode(payload, f32(code & 7), 4.0f) == nullptr) free(payload);
        } else if (code == cGUIMessageAnalyzer::tagCode("TXT")) {
            a->parse("A\xE3\x80\x82" "B", 5);
        }
    }
};

class FuzzTarget : public nGUI::TextTarget {
public:
    void getTextSettings(nGUI::TextSettings& out) const override { out = mSettings; }
    rGUIFont* findTextFont(u32 id) const override { return id < 2 ? mpFont : nullptr; }
    uGUI* getTextOwner() const override { return nullptr; }
    nGUI::TextSettings mSettings;
    rGUIFont* mpFont = nullptr;
};

struct Fixture {
    FuzzGUI* mpGui;
    rGUIFont* mpFont;
    rGUIIconInfo* mpIcons;
};

Fixture& fixture() {
    static Fixture made = [] {
        Fixture f{};
        f.mpGui = fuzzGUI<FuzzGUI>();
        std::vector<uint32_t> codes = nGuiTextFixture::basicCodes();
        for (uint32_t code : nGuiTextFixture::codesOf("\xE6\xB3\x95\xE5\xBB\xB7\xE8\xA8\xBC\xE4\xBA\xBA")) codes.push_back(code);
        const nGuiTextFixture::GeneratedFont font = nGuiTextFixture::generateFont("font\\fuzz", codes, 20, 128, 0x90A3);
        nGuiTextFixture::Font dynamic = nGuiTextFixture::residentDynamicFont(font);
        dynamic.verticalCellHeight = 20;
        dynamic.offsets = {1.0f, -2.0f};
        dynamic.glyphs[1].flags |= 0x080;  // '!' turns in vertical text
        const std::vector<uint8_t> bytes = nGuiTextFixture::writeGfd(dynamic);
        f.mpFont = kxNew<rGUIFont>();
        if (!loadFuzzBytes(*f.mpFont, bytes.data(), bytes.size())) __builtin_trap();
        const std::vector<uint8_t> icons = nGuiTextFixture::writeGii({{"A", 'A'}, {"DOT", 0x3002}});
        f.mpIcons = kxNew<rGUIIconInfo>();
        if (!loadFuzzBytes(*f.mpIcons, icons.data(), icons.size())) __builtin_trap();
        f.mpGui->setIconInfo(f.mpIcons);
        f.mpGui->setIconFont(f.mpFont);
        f.mpGui->setEllipsis("...");
        f.mpGui->setFontSlot(f.mpFont, 0);
        f.mpGui->setFontSlot(f.mpFont, 1);
        return f;
    }();
    return made;
}

void settingsFrom(const uint8_t* b, nGUI::TextSettings& s) {
    s.mSizeX = f32(b[0]) * 2.0f;
    s.mSizeY = f32(b[1]) * 2.0f;
    s.mFontSizeX = f32(b[2] % 64);
    s.mFontSizeY = f32(b[3] % 64);
    s.mLetterSpace = s16(int8_t(b[4]));
    s.mLineSpace = s16(int8_t(b[5]));
    s.mTextDirection = b[6] & 1;
    s.mMonospace = (b[6] & 2) != 0;
    s.mUseRuby = (b[6] & 4) != 0;
    s.mAutoShortening = (b[6] & 8) != 0;
    s.mAutoScale = (b[6] & 16) != 0;
    s.mTypes = (b[6] & 32) != 0;
    s.mTextFlags = (b[6] & 64) != 0 ? 0 : nGUI::TextSettings::TEXT_FLAG_TAGS;
    s.mAutoWrap = b[7] & 3;
    s.mLayout = b[8];
    s.mLetterHAlign = b[9] & 3;
    s.mLetterVAlign = (b[9] >> 2) & 3;
    s.mOriginX = f32(int8_t(b[10]));
    s.mOriginY = f32(int8_t(b[11]));
    s.mRightEdge = s.mOriginX + s.mSizeX;
    s.mFont = b[12] & 1;
    s.mTypingSpeed = f32(b[13]) / 16.0f;
}

// Types `text` out with a text object set up from the settings bytes.
void typeOut(const uint8_t* b, const std::string& text, s32 page) {
    using M = nGUI::MessageText;
    const u8 controls = b[12] >> 1;
    cGUIObjText* object = kxNew<cGUIObjText>();
    object->setSize({f32(b[0]) * 2.0f, f32(b[1]) * 2.0f});
    object->setFontSize(KxSize{s32(b[2] % 64), s32(b[3] % 64)});
    object->setLetterSpace(int8_t(b[4]));
    object->setLineSpace(int8_t(b[5]));
    object->setTextDirection(b[6] & 1);
    object->setMonospace((b[6] & 2) != 0);
    object->setUseRuby((b[6] & 4) != 0);
    object->setAutoWrap(b[7] & 3);
    object->setLayoutValue(b[8]);
    object->setFontValue(b[12] & 1);
    object->setTypingSpeed((controls & 64) != 0 ? -f32(b[13]) : f32(b[13]) / 16.0f);
    object->setTypingFlags(M::TYPING_EVENT | M::TYPING_REPORT_CHARS);
    object->setMessage(text.c_str(), u32(text.size()), page);
    for (u32 frame = 0; frame < 64; ++frame) {
        u32 bits = 0;
        if ((controls & 1) != 0 && frame % 3 == 2) bits |= M::TYPING_STAY_CANCEL;
        if ((controls & 2) != 0 && frame % 5 == 4) bits |= M::TYPING_NEXT_PAGE;
        if ((controls & 4) != 0 && frame % 7 == 6) bits |= M::TYPING_SHOW_PAGE;
        if ((controls & 8) != 0 && frame % 11 == 10) bits |= M::TYPING_SKIP_TO_STOP;
        object->raiseTypingFlags(bits);
        f32 delta = 1.0f;
        if ((controls & 16) != 0 && frame % 4 == 0) delta = 1.0e30f;
        if ((controls & 32) != 0 && frame % 6 == 5) delta = -3.0f;
        object->update(delta);
        if (frame == 20 && (b[9] & 0xF0) != 0) {
            s32 index = 0;
            u32 state = 0;
            object->getTypingPosition(index, state);
            object->setTypingPosition(s32(b[9] >> 4) - 2, state);
        }
        (void)object->getShownCharCount();
        (void)object->getCurrentPage();
    }
    kxDelete(object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 16 || size > 4096 + 16) return 0;
    Fixture& f = fixture();
    f.mpGui->setRubyAlignment(data[14] & 3);
    FuzzTarget target;
    target.mpFont = f.mpFont;
    settingsFrom(data, target.mSettings);
    const s32 page = data[15] < 0xF0 ? -1 : s32(data[15] & 3);
    const u32 before = f.mpGui->getFreeTagCount();
    nGUI::MTag* list = nullptr;
    {
        cGUIMessageAnalyzer analyzer(&target, page);
        analyzer.setSpeakerAlternative(data[14] >> 6);
        std::string text(reinterpret_cast<const char*>(data + 16), size - 16);
        list = analyzer.analyze(text.c_str(), u32(text.size()));
        list = analyzer.takeList();
    }
    f32 x = 0, y = 0;
    (void)cGUIMessageAnalyzer::countChars(list, nullptr, true);
    (void)cGUIMessageAnalyzer::findChar(list, 1, 1, 0, true);
    cGUIMessageAnalyzer::getCharPosition(list, 0, 0, 0, false, x, y);
    cGUIMessageAnalyzer::getLinePosition(list, 1, 0, x, y);
    (void)cGUIMessageAnalyzer::findPage(list, 1);
    if (list != nullptr) {
        target.mSettings.mSizeX = target.mSettings.mSizeX / 2;
        target.mSettings.mAutoWrap = 1;
        cGUIMessageAnalyzer again(&target, -1);
        list = again.relayout(list);
        list = again.takeList();
    }
    f.mpGui->releaseMessageTags(&list);
    if (f.mpGui->getFreeTagCount() != before) __builtin_trap();
    typeOut(data, std::string(reinterpret_cast<const char*>(data + 16), size - 16), page);
    if (f.mpGui->getFreeTagCount() != before) __builtin_trap();
    return 0;
}
