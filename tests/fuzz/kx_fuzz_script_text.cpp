// Message texts built from the input by construction and typed by both sets'
// script players: characters of a small alphabet (blanks, the two-dot
// leader, parentheses and punctuation of the talking rules), command tags
// with input-chosen opcodes and words, display tags, and a page break at
// least every 100 characters; opcodes 730-732, which end the program by
// design, never appear. Each text is typed for an input-chosen number of
// frames with input-chosen message-input bits, through the tag handler that
// builds the records, the dispatch tables and the continuations. The QK
// players run on a scene of the sample place with sample characters 1 and
// 2 on positions 3 and 4 (loaded, as units without a resource), so that the
// character commands reach characters; the units move every frame.
#include <cstdint>
#include <cstdio>
#include <string>

#include "GUITextFuzzSupport.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "gui/font/rGUIFont.h"
#include "gui_text/GuiTextFixture.h"

namespace {

// The character, fade and stand-pose commands, picked often enough to reach
// the characters on the stage.
constexpr uint32_t kCharacterOpcodes[] = {49,  66,  70,  71,  75,  117, 118, 125, 127, 128, 135, 136, 138, 139, 140,
                                          141, 142, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156,
                                          157, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173,
                                          178, 179, 180, 208, 213, 227, 229, 233, 264, 358, 414, 482, 486, 487, 488,
                                          490, 491, 492, 494, 550, 618, 619, 630, 631, 632};

constexpr uint32_t kAlphabet[] = {'A', 'B', ' ', '.', '!', '(', ')', ',', 0x3000, 0x3001, 0x3002,
                                  0x2025, 0xFF01, 0xFF08, 0xFF09, 0xFF1F, 0x3042, 0x3044};

struct Fixture {
    sAppGUI* mpGui;
    sLauncher* mpLauncher;
    sAppFlag* mpFlag;
    rGUIFont* mpFont;
    uMsgInput* mpInput;
    sAppUnit* mpUnits;
    nQK::sAppTable* mpTables;
};

// The sample place's positions 3 and 4 (x -60 and 60) of POSITION.
nQK::sAppTable* sampleTables() {
    auto* tables = kxNew<nQK::sAppTable>();
    tables->mPOSITION = kxNew<nQK::APP_TABLE_POSITION>();
    tables->mID_CHARACTER = kxNew<nQK::APP_TABLE_ID_CHARACTER>();
    for (auto& row : tables->mPOSITION->list) row.scale = 1.0f;
    tables->mPOSITION->list[3].x = -60.0f;
    tables->mPOSITION->list[4].x = 60.0f;
    return tables;
}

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
        f.mpUnits = kxNew<sAppUnit>();
        f.mpTables = sampleTables();
        nQK::sScenario::useTables(f.mpTables);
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
            if (pick >= 200) op = kCharacterOpcodes[op % (sizeof(kCharacterOpcodes) / sizeof(kCharacterOpcodes[0]))];
            if (op >= 730 && op <= 732) op = 729;
            char code[8];
            std::snprintf(code, sizeof(code), "S%03u", op % 1000);
            text += op >= 1000 ? "<MCRE" : op == 801 ? "<RDFG" : std::string("<") + code;
            const uint32_t words = in.byte() % 10;
            for (uint32_t w = 0; w < words; ++w) {
                const uint32_t kind = in.byte() % 4;
                text += ' ';
                if (kind == 0) text += std::to_string(int32_t(in.word() | in.word() << 16));
                if (kind == 1) text += std::to_string(in.byte() % 16);
                if (kind == 2) text += std::string(in.byte() % 80, 'x');
                if (kind == 3) text += "-1.5e3";
            }
            text += '>';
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

void stepUnits(Fixture& f) {
    cUnitRefList::getInstance().update();
    f.mpUnits->update();
}

// The QK stage: the sample place with characters 1 and 2 on positions 3
// and 4; the VX scenario runs without a stage.
void addStage(Fixture& f, nQK::sScenario& scenario) {
    auto* scene = kxNew<nQK::uScene>();
    scene->mPlaceNo = 2;
    scenario.setScene(scene);
    for (s32 id : {1, 2}) {
        auto* character = kxNew<nQK::uFSMCharacter>();
        character->mId = id;
        const u64 mask = 0;
        if (!f.mpUnits->addUnit(sAppUnit::LINE_CHARACTER, character, &mask)) __builtin_trap();
        scene->setCharacter(u32(id), character);
        scene->requestCharacterLoad(id);
        character->setPosition(id + 2, 1);
    }
}
void addStage(Fixture&, nVX::sScenario&) {}

template <class Scenario>
void removeStage(Fixture& f, Scenario& scenario) {
    cUnit* scene = scenario.getScene();
    scenario.setScene(nullptr);
    f.mpUnits->deleteAreaUnits();
    stepUnits(f);
    stepUnits(f);
    kxDelete(scene);
}

template <class Scenario, class Player>
void run(Fixture& f, s32 set, const std::string& text, Reader& in, uint32_t frames) {
    f.mpLauncher->changeEpisodeSet(set);
    Scenario* scenario = kxNew<Scenario>();
    scenario->setRunning();
    addStage(f, *scenario);
    Player* players[2] = {Player::create(3), Player::create(2)};
    cGUIObjScript* texts[2] = {kxNew<cGUIObjScript>(), kxNew<cGUIObjScript>()};
    for (u32 i = 0; i < 2; ++i) {
        players[i]->bindTextObject(texts[i]);
        scenario->setScriptPlayer(3 - i, players[i]);
    }
    players[0]->mFlag[0] = 1;
    texts[0]->setText(text.c_str());
    for (uint32_t frame = 0; frame < frames; ++frame) {
        f.mpInput->mFlags = in.byte();
        for (Player* p : players) {
            p->move();
            p->update();
        }
        stepUnits(f);
    }
    for (u32 i = 0; i < 2; ++i) {
        kxDelete(players[i]);
        kxDelete(texts[i]);
    }
    removeStage(f, *scenario);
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
