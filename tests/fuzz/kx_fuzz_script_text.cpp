// Message texts built from the input by construction and typed by both sets'
// script players: characters of a small alphabet (blanks, the two-dot
// leader, parentheses and punctuation of the talking rules), command tags
// with input-chosen opcodes and words, display tags, and a page break at
// least every 100 characters; opcodes 730-732, which end the program by
// design, never appear. Each text is typed for an input-chosen number of
// frames with input-chosen message-input bits, sub-panel state, decided
// buttons, testimony states and auto-play, through the tag handler that
// builds the records, the dispatch tables, the continuations and the page
// ends.
#include <cstdint>
#include <cstdio>
#include <string>

#include "GUITextFuzzSupport.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uSubPanelCtrlGUI.h"
#include "game/gui/framework/uSubPanelGUIs.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "gui/font/rGUIFont.h"
#include "gui_text/GuiTextFixture.h"

namespace {

constexpr uint32_t kAlphabet[] = {'A', 'B', ' ', '.', '!', '(', ')', ',', 0x3000, 0x3001, 0x3002,
                                  0x2025, 0xFF01, 0xFF08, 0xFF09, 0xFF1F, 0x3042, 0x3044};

struct Fixture {
    sAppGUI* mpGui;
    sLauncher* mpLauncher;
    sAppFlag* mpFlag;
    rGUIFont* mpFont;
    uMsgInput* mpInput;
    sAutoPlay* mpAutoPlay;
    uSubPanelCtrlGUI* mpPanel;
    uSubPanelButtonGUI* mpButtons;
};

Fixture& fixture() {
    static Fixture made = [] {
        Fixture f{};
        f.mpGui = fuzzGUI<sAppGUI>();
        f.mpLauncher = kxNew<sLauncher>();
        f.mpFlag = kxNew<sAppFlag>();
        std::vector<uint32_t> codes = nGuiTextFixture::basicCodes();
        for (uint32_t code : kAlphabet) codes.push_back(code);
        const nGuiTextFixture::GeneratedFont font = nGuiTextFixture::generateFont("font\\script", codes, 20, 128, 0x90A3);
        const std::vector<uint8_t> bytes = nGuiTextFixture::writeGfd(nGuiTextFixture::residentDynamicFont(font));
        f.mpFont = kxNew<rGUIFont>();
        if (!loadFuzzBytes(*f.mpFont, bytes.data(), bytes.size())) __builtin_trap();
        f.mpGui->setFontSlot(f.mpFont, 0);
        f.mpInput = kxNew<uMsgInput>();
        f.mpAutoPlay = kxNew<sAutoPlay>();
        // No unit system runs here, so the GUI system opens nothing itself:
        // the sub-panel is made and filed by hand.
        f.mpPanel = kxNew<uSubPanelCtrlGUI>();
        f.mpGui->setGUI(33, f.mpPanel);
        f.mpPanel->mChangeFrames = 0;
        f.mpButtons = kxNew<uSubPanelButtonGUI>();
        f.mpPanel->mButtonPanel.set(f.mpButtons);
        return f;
    }();
    return made;
}

void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool more() const { return mAt < mSize; }
    uint32_t byte() { return mAt < mSize ? mData[mAt++] : 0; }
    uint32_t word() { return byte() | byte() << 8; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

std::string buildText(Reader& in) {
    std::string text;
    uint32_t onPage = 0;
    for (uint32_t items = 0; items < 200 && in.more(); ++items) {
        const uint32_t pick = in.byte();
        if (pick < 150) {
            appendUtf8(text, kAlphabet[pick % (sizeof(kAlphabet) / sizeof(kAlphabet[0]))]);
            ++onPage;
        } else if (pick < 220) {
            uint32_t op = in.word() % 1024;
            if (op >= 730 && op <= 732) op = 729;
            char code[8];
            std::snprintf(code, sizeof(code), "S%03u", op % 1000);
            std::string tag = op >= 1000 ? "<MCRE" : op == 801 ? "<RDFG" : std::string("<") + code;
            const uint32_t words = in.byte() % 10;
            size_t firstWord = 0;
            for (uint32_t w = 0; w < words; ++w) {
                const uint32_t kind = in.byte() % 4;
                const size_t start = tag.size() + 1;
                tag += ' ';
                if (kind == 0) tag += std::to_string(int32_t(in.word() | in.word() << 16));
                if (kind == 1) tag += std::to_string(in.byte() % 16);
                if (kind == 2) tag += std::string(in.byte() % 80, 'x');
                if (kind == 3) tag += "-1.5e3";
                if (w == 0) firstWord = tag.size() - start;
            }
            // Opcode 517 types its first word (at most 63 characters) on
            // the page, which holds 128.
            const uint32_t typed = op == 517 ? uint32_t(firstWord < 63 ? firstWord : 63) : 0;
            if (onPage + typed > 100) {
                text += "<PAGE>";
                onPage = 0;
            }
            onPage += typed;
            text += tag + '>';
        } else if (pick < 235) {
            text += "<SPD " + std::to_string(in.byte() % 4) + ">";
        } else if (pick < 245) {
            text += "<TIME " + std::to_string(in.byte() % 8) + ">";
        } else {
            text += "<PAGE>";
            onPage = 0;
        }
        if (onPage >= 100) {
            text += "<PAGE>";
            onPage = 0;
        }
    }
    return text;
}

template <class Scenario, class Player>
void run(Fixture& f, s32 set, const std::string& text, Reader& in, uint32_t frames) {
    f.mpLauncher->changeEpisodeSet(set);
    Scenario* scenario = kxNew<Scenario>();
    scenario->setRunning();
    Player* players[2] = {Player::create(3), Player::create(2)};
    cGUIObjScript* texts[2] = {kxNew<cGUIObjScript>(), kxNew<cGUIObjScript>()};
    for (u32 i = 0; i < 2; ++i) {
        players[i]->bindTextObject(texts[i]);
        scenario->setScriptPlayer(3 - i, players[i]);
    }
    players[0]->mFlag[0] = 1;
    for (u32 n = 0, count = in.byte() % 5; n < count; ++n) scenario->addStatement(0, 0, in.word(), in.word(), 0, 0);
    scenario->mStatus = in.byte() & 1u ? 1u << 0 : in.byte() & 1u ? 1u << 24 : 0u;
    f.mpAutoPlay->mActive = (in.byte() & 1u) != 0;
    f.mpAutoPlay->mPageTimer = -1.0f;
    texts[0]->setText(text.c_str());
    for (uint32_t frame = 0; frame < frames; ++frame) {
        f.mpInput->mFlags = in.word() & 0x7FFu;
        const uint32_t panel = in.byte();
        f.mpPanel->mState = f.mpPanel->mStateNext = s32(panel % 34);
        f.mpPanel->mHold = u8(panel >> 7);
        const uint32_t low = in.byte() << 3;
        f.mpPanel->mEventFlagQK[0] = f.mpPanel->mEventFlagVX[0] = low | in.byte() << 16;
        for (cSubPanelButton& button : f.mpButtons->mButtons) button.mDecided = false;
        cSubPanelButton& button = f.mpButtons->mButtons[in.byte() % uSubPanelButtonGUI::KIND_NUM];
        button.mDecided = true;
        button.mProc = in.byte() % 10;
        for (u32 i = 0; i < 2; ++i) {
            texts[i]->update(1.0f);
            players[i]->move();
            players[i]->update();
        }
    }
    for (u32 i = 0; i < 2; ++i) {
        kxDelete(players[i]);
        kxDelete(texts[i]);
    }
    kxDelete(scenario);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fixture& f = fixture();
    Reader in(data, size);
    const uint32_t frames = in.byte() % 64;
    const std::string text = buildText(in);
    Reader inputs(data, size);
    run<nQK::sScenario, nQK::uScriptPlayer>(f, sLauncher::EPISODE_QK, text, inputs, frames);
    run<nVX::sScenario, nVX::uScriptPlayer>(f, sLauncher::EPISODE_VX, text, inputs, frames);
    return 0;
}
