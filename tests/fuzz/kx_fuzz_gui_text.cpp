// Analyses and lays out arbitrary bytes as message text with a generated
// font (every glyph resident in its cache, so no page is needed): the first
// 16 bytes give the target's settings (box, sizes, spaces, direction, wrap,
// shortening, scaling, alignment, typing, wanted page, tags on or off), the
// rest is the text. A tag handler appends command tags and parses
// replacement text; the list is queried and laid out again, and every tag
// must come back to the pool.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/object/KxObject.h"
#include "gui/font/rGUIFont.h"
#include "gui/font/rGUIIconInfo.h"
#include "gui/message/cGUIMessageAnalyzer.h"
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
    return 0;
}
