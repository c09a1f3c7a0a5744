// Message texts built from the input by construction and typed by the script
// players of the set the first byte's top bit picks: characters of a small
// alphabet (blanks, the two-dot leader, parentheses and punctuation of the
// talking rules), command tags with input-chosen opcodes and words, display
// tags, and a page break at least every 100 characters; opcodes 730-732, flag
// types outside 0-9 and a ninth branch condition, which end the program by
// design, never appear (at most eight branch registrations per text). Each text
// is typed for an input-chosen number of frames with input-chosen message-input
// bits, sub-panel state, decided buttons, testimony states, jury panels and
// auto-play, with the GUIs of the trial, investigation, cut, picture, tutorial
// and credit commands, the multi-witness panel and the sub-panel's
// investigation, point-out and 3D examination controllers each present or
// absent as the input chooses, through the tag handler that builds the records,
// the dispatch tables, the continuations and the page ends. Some picks favour
// the trial and jump commands, others the investigation, cut and tutorial
// commands; the camera and screen-effect commands, which further picks favour,
// run on the generated sample place: its layout and stage camera held by a
// scene of each set, the faders, the quake and flash units and a unit manager
// that moves every frame. The same text, with dialog and preset tags mixed in,
// is also owned by a preset script, a back-log line and a system dialog in sets
// 1 to 3, while the episode and chapter selects offer titles that insert
// further texts. The QK scene holds sample characters 1 and 2 on positions 3
// and 4 (loaded, as units without a resource), so that the character commands,
// which other picks favour, reach characters.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GUITextFuzzSupport.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppPad.h"
#include "platform/win/WindowSystem.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sLauncher.h"
#include "game/unit/AppBalanceDemoCtrls.h"
#include "game/app/sAppVibration.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/resource/sAppResource.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "core/io/KxFileSystem.h"
#include "platform/fs/FileOps.h"
#include "render/camera/rCameraList.h"
#include "stage_writer/PlaceSamples.h"
#include "app/resource/sResource.h"
#include "game/gui/framework/cGUIObjBackLog.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/cGUIObjSysMsg.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/setqk/uPreSetScript.h"
#include "gui/message/rGUIMessage.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/framework/uPointOutCtrl.h"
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

// The jury panel, its seats chosen by the input.
class uFuzzJuryPanel : public uSubPanelBattleGUI {
    KX_DECLARE_CLASS(uFuzzJuryPanel)
};
KX_DEFINE_CLASS(uFuzzJuryPanel, uSubPanelBattleGUI, 0);

// The multi-witness panel, present or absent by the input.
class uFuzzMultiPanel : public uSubPanelExamMultiGUI {
    KX_DECLARE_CLASS(uFuzzMultiPanel)
};
KX_DEFINE_CLASS(uFuzzMultiPanel, uSubPanelExamMultiGUI, 0);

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

// The camera and screen-effect opcodes of both sets.
constexpr uint32_t kStageOpcodes[] = {43,  44,  45,  46,  65,  72,  74,  77,  114, 115, 122, 124, 126, 129, 130, 131,
                                      134, 204, 234, 235, 238, 270, 330, 334, 341, 348, 358, 359, 415, 416, 417, 418,
                                      461, 462, 463, 464, 465, 466, 467, 483, 485, 549, 552, 555, 556, 557, 572, 573,
                                      602, 604, 641};

// The investigation, court-record, cut, picture, tutorial and credit
// opcodes of both sets.
constexpr uint32_t kInvestigationOpcodes[] = {
    56,  60,  61,  62,  63,  64,  78,  80,  100, 101, 102, 106, 116, 174, 175, 176, 177, 217, 218, 219, 250, 251,
    252, 253, 254, 255, 256, 257, 265, 266, 267, 272, 273, 274, 275, 276, 277, 278, 289, 290, 291, 292, 293, 294,
    296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 311, 312, 313, 314, 315, 316, 317, 318,
    321, 322, 323, 325, 326, 327, 328, 336, 337, 350, 354, 440, 441, 444, 445, 446, 447, 454, 471, 472, 473, 474,
    475, 489, 501, 502, 503, 504, 513, 523, 524, 525, 526, 527, 528, 617, 637, 638, 639, 640, 650, 660, 661, 662,
    663, 665, 666, 667, 668, 669, 670, 674, 675, 676, 687, 694, 698, 706, 712, 780, 781, 782, 783, 784, 785, 786,
    787, 788};

// The trial, presentation, sub-panel sequence, jump, branch and wait
// opcodes of both sets.
constexpr uint32_t kTrialOpcodes[] = {
    3,   4,   21,  22,  26,  30,  31,  32,  33,  34,  39,  50,  51,  52,  57,  58,  107, 108, 109, 158, 190,
    191, 192, 194, 195, 198, 199, 200, 201, 205, 220, 223, 224, 225, 226, 231, 236, 237, 246, 247, 248, 249,
    261, 262, 263, 269, 279, 280, 281, 282, 283, 284, 286, 324, 355, 364, 371, 381, 384, 387, 393, 394, 493,
    529, 530, 531, 532, 533, 534, 535, 536, 537, 538, 539, 540, 542, 543, 544, 545, 546, 548, 558, 559, 560,
    561, 562, 569, 575, 576, 577, 651, 728, 733};

// The scales-demo commands, run on the court place 7 of both sets when the
// input's first byte asks for it.
constexpr uint32_t kScalesOpcodes[] = {593, 594, 595, 596, 597, 598, 599, 620, 621, 622, 623, 624, 627};

// The stage and layout, pair-reasoning and staged-transition opcodes of
// both sets.
constexpr uint32_t kLayoutOpcodes[] = {73,  119, 120, 121, 123, 137, 143, 187, 188, 193, 209, 210, 211, 228,
                                       230, 259, 268, 271, 319, 320, 329, 401, 410, 411, 412, 413, 493, 508,
                                       509, 510, 511, 518, 520, 522, 551, 553, 570, 574, 578, 579, 580, 581,
                                       582, 585, 586, 587, 588, 589, 590, 591, 592, 600, 608, 612, 613};

struct Fixture {
    sAppGUI* mpGui;
    sLauncher* mpLauncher;
    sAppFlag* mpFlag;
    rGUIFont* mpFont;
    uMsgInput* mpInput;
    sAppUnit* mpUnits;
    sAppCamera* mpCameras;
    nQK::uAppLayout* mpLayout;
    nQK::uScene* mpQKScene;
    nVX::uScene* mpVXScene;
    nVX::uAppLayout* mpVXLayout;
    sResource* mpResources;
    nQK::uPreSetScript* mpPreset;
    uBackLogGUI* mpBackLog;
    sAutoPlay* mpAutoPlay;
    uSubPanelCtrlGUI* mpPanel;
    uSubPanelButtonGUI* mpButtons;
    nQK::sAppTable* mpTables;
    uFuzzJuryPanel* mpJury;
    uSubPanelBattleHitGUI* mpJuryHit;
    uCourtRecordGUI* mpRecord;
    uThumbnailGUI* mpThumbnails;
    sAppPad* mpPad;
    uFuzzMultiPanel* mpMulti;
};

// The GUIs the trial, presentation, investigation, cut, picture, tutorial
// and credit commands drive, by id; each input opens or closes each one.
constexpr uint32_t kFamilyGUIs[] = {1,  3,  4,  5,  6,  10, 12, 16, 18, 40, 42, 43,
                                    44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 73, 77};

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

// The sample place in a scratch data folder, loaded through the resource
// manager from its archive; its layout's camera 0 plays the place's camera
// list and is the stage camera.
void loadPlace(Fixture& f) {
    char pattern[] = "/tmp/kx-fuzz-script-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    std::error_code ignored;
    std::filesystem::create_directories(std::string(pattern) + "/resource", ignored);
    std::filesystem::create_directories(std::string(pattern) + "/nativeDX11x64/archive", ignored);
    std::string error;
    if (!nStageWriter::writePlaceSample(pattern, error) || ::chdir(pattern) != 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    std::string engine;
    nFs::getCurrentDirectory(engine);
    kxSetCurrentDirectory(engine.c_str());
    f.mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    sAppResource* resources = kxNew<sAppResource>();
    resources->enableArchives();
    if (!resources->requestArchive(sAppResource::LIST_PLACE, nStageWriter::kPlacePath, false)) std::abort();
    uScheduler* scheduler = f.mpUnits->createQKLayoutScheduler(nStageWriter::kPlacePath);
    f.mpLayout = scheduler != nullptr ? static_cast<nQK::uLayoutScheduler*>(scheduler)->getLayout() : nullptr;
    auto* list = static_cast<rCameraList*>(
        resources->getResource(&rCameraList::DTI, nStageWriter::kPlaceCameraListPath, sResource::OPTION_SYNC));
    if (f.mpLayout == nullptr || list == nullptr || f.mpLayout->getCamera(0) == nullptr) std::abort();
    f.mpLayout->getCamera(0)->setCameraList(list);
    f.mpLayout->getCamera(0)->setMove(true);
    f.mpResources = resources;
}

// A message file of the given texts, kept for the run.
void addMessages(sResource& manager, const char* path, const std::vector<std::string>& texts) {
    nGuiTextFixture::MessageSet set;
    set.name = "fuzz";
    set.messages = texts;
    static std::vector<std::vector<uint8_t>> images;
    images.push_back(nGuiTextFixture::writeGmd(set));
    cResource* file = manager.createEntry(&rGUIMessage::DTI, path, 0, 0);
    if (file == nullptr || !loadFuzzBytes(*file, images.back().data(), images.back().size())) __builtin_trap();
    file->addState(cResource::STATE_LOADED);
}

// GUIs 23 and 24 over titles whose texts hold the inserting tags again.
void openSelects(Fixture& f) {
    const std::vector<std::string> titles = {"A<NSCE>B", "<SCE><NUM>", "<CHAP 1>A", "B<NSCE 3>", "A",
                                             "1<SCE>",   "2",          "3<NUM>",    "4",         "5"};
    for (const char* path : {"VX\\msg\\title_jpn", "QK\\msg\\title_jpn"}) addMessages(*f.mpResources, path, titles);
    auto* episodes = kxNew<uTitleScenarioGUI>();
    episodes->init();
    episodes->mCursor = 0;
    f.mpGui->setGUI(23, episodes);
    auto* chapters = kxNew<uTitleChapterGUI>();
    f.mpGui->setGUI(24, chapters);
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
        kxNew<sAppVibration>();
        kxNew<sAppEffect>()->createScreenEffects();
        kxNew<sAppFilter>();
        sAppFade* fade = kxNew<sAppFade>();
        fade->createFaders();
        fade->createBokehFader();
        f.mpCameras = kxNew<sAppCamera>();
        f.mpCameras->setupCameras();
        loadPlace(f);
        f.mpQKScene = kxNew<nQK::uScene>();
        f.mpVXScene = kxNew<nVX::uScene>();
        f.mpVXLayout = kxNew<nVX::uAppLayout>();
        f.mpPreset = kxNew<nQK::uPreSetScript>();
        f.mpBackLog = kxNew<uBackLogGUI>();
        openSelects(f);
        f.mpAutoPlay = kxNew<sAutoPlay>();
        // The pad system reads the window system's input: a scripted one.
        nWin::Config windows;
        windows.mBackend = nWin::BackendKind::Scripted;
        nWin::System::create(windows).release();
        f.mpPad = kxNew<sAppPad>();
        // The sub-panel is made and filed by hand, so that it stands from
        // the first input on.
        f.mpPanel = kxNew<uSubPanelCtrlGUI>();
        f.mpGui->setGUI(33, f.mpPanel);
        f.mpButtons = kxNew<uSubPanelButtonGUI>();
        f.mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(f.mpButtons);
        f.mpTables = sampleTables();
        nQK::sScenario::useTables(f.mpTables);
        f.mpJury = kxNew<uFuzzJuryPanel>();
        f.mpJuryHit = kxNew<uSubPanelBattleHitGUI>();
        f.mpJuryHit->mpCtrl = f.mpPanel;
        f.mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE].set(f.mpJury);
        f.mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE_HIT].set(f.mpJuryHit);
        f.mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE_WINDOW].set(kxNew<uSubPanelBattleWindowGUI>());
        f.mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE_LIGHT].set(kxNew<uSubPanelBattleLightGUI>());
        f.mpRecord = kxNew<uCourtRecordGUI>();
        f.mpThumbnails = kxNew<uThumbnailGUI>();
        f.mpMulti = kxNew<uFuzzMultiPanel>();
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

// The words that name a flag type (jump, flag and detective commands).
bool isFlagTypeWord(uint32_t op, uint32_t word) {
    static constexpr uint32_t kWords[][2] = {{28, 0},  {29, 0},  {30, 0},  {51, 0},  {202, 1}, {236, 1}, {237, 3},
                                             {241, 0}, {247, 0}, {388, 3}, {392, 0}, {405, 3}, {405, 4}, {409, 0},
                                             {457, 0}, {458, 0}, {506, 2}, {535, 0}, {536, 0}, {537, 0}, {538, 0},
                                             {544, 0}};
    for (const auto& entry : kWords) {
        if (entry[0] == op && entry[1] == word) return true;
    }
    return false;
}

std::string buildText(Reader& in) {
    std::string text;
    uint32_t onPage = 0;
    uint32_t registrations = 0;
    for (uint32_t items = 0; items < 200 && in.more(); ++items) {
        const uint32_t pick = in.byte();
        if (pick < 150) {
            appendUtf8(text, kAlphabet[pick % (sizeof(kAlphabet) / sizeof(kAlphabet[0]))]);
            ++onPage;
        } else if (pick < 220) {
            uint32_t op = in.word() % 1024;
            if (pick >= 200) op = kCharacterOpcodes[op % (sizeof(kCharacterOpcodes) / sizeof(kCharacterOpcodes[0]))];
            else if (pick >= 185) op = kStageOpcodes[op % (sizeof(kStageOpcodes) / sizeof(kStageOpcodes[0]))];
            else if (pick >= 177) op = kScalesOpcodes[op % (sizeof(kScalesOpcodes) / sizeof(kScalesOpcodes[0]))];
            else if (pick >= 165) op = kInvestigationOpcodes[op % (sizeof(kInvestigationOpcodes) / sizeof(kInvestigationOpcodes[0]))];
            else if (pick >= 159) op = kLayoutOpcodes[op % (sizeof(kLayoutOpcodes) / sizeof(kLayoutOpcodes[0]))];
            else if (pick >= 153) op = kTrialOpcodes[op % (sizeof(kTrialOpcodes) / sizeof(kTrialOpcodes[0]))];
            if (op >= 730 && op <= 732) op = 729;
            // A ninth branch condition ends the program by design.
            if ((op == 51 || op == 109 || op == 247) && ++registrations > 8) op = 729;
            char code[8];
            std::snprintf(code, sizeof(code), "S%03u", op % 1000);
            std::string tag = op >= 1000 ? "<MCRE" : op == 801 ? "<RDFG" : std::string("<") + code;
            const uint32_t words = in.byte() % 10;
            size_t firstWord = 0;
            for (uint32_t w = 0; w < words; ++w) {
                const uint32_t kind = in.byte() % 4;
                const size_t start = tag.size() + 1;
                tag += ' ';
                // The text is also a preset script's, where 754 and 755 set
                // flags: their type stays within 0-9 or below 0.
                if (w == 0 && (op == 754 || op == 755)) {
                    tag += std::to_string(int32_t(in.byte() % 14) - 4);
                    continue;
                }
                // So do flag types outside 0-9 in the jump commands' words.
                if (isFlagTypeWord(op, w)) {
                    tag += std::to_string(in.byte() % 10);
                    continue;
                }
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

void stepUnits(Fixture& f) {
    cUnitRefList::getInstance().update();
    f.mpUnits->update();
}

// The family GUIs, the multi-witness panel and the sub-panel's
// investigation, point-out and 3D examination controllers present or absent
// as the input chooses: present ones are opened or made, absent ones closed
// or deleted before the text runs.
void chooseFamilyGUIs(Fixture& f, Reader& in) {
    const uint32_t mask = in.byte() | in.byte() << 8 | in.byte() << 16;
    for (uint32_t i = 0; i < sizeof(kFamilyGUIs) / sizeof(kFamilyGUIs[0]); ++i) {
        if (mask >> i & 1u) {
            f.mpGui->open(kFamilyGUIs[i]);
        } else {
            f.mpGui->close(kFamilyGUIs[i]);
        }
    }
    const uint32_t controllers = in.byte();
    f.mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(controllers & 1u ? f.mpMulti : nullptr);
    if (controllers & 2u) {
        if (uInvestigationGUI::getInstance() == nullptr) {
            auto* investigation = kxNew<uInvestigationGUI>();
            if (!f.mpUnits->addUnit(sAppUnit::LINE_GUI, investigation, nullptr)) kxDelete(investigation);
        }
    } else if (uInvestigationGUI* investigation = uInvestigationGUI::getInstance()) {
        investigation->requestDelete();
    }
    if (controllers & 4u) {
        uPointOutCtrl::createInstance();
    } else if (uPointOutCtrl* pointOut = uPointOutCtrl::getInstance()) {
        pointOut->requestDelete();
    }
    if (controllers & 8u) {
        u3DEvidenceThrustCtrl::createInstance();
    } else if (u3DEvidenceThrustCtrl* thrust = u3DEvidenceThrustCtrl::getInstance()) {
        thrust->requestDelete();
    }
    stepUnits(f);
    stepUnits(f);
}

// What the input opened or made goes again: each input starts from the same
// GUIs and controllers, and its allocations balance, so that libFuzzer does
// not run it a second time to look for a leak.
void closeInputUnits(Fixture& f) {
    for (uint32_t id : kFamilyGUIs) f.mpGui->close(id);
    f.mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(nullptr);
    f.mpGui->setGUI(34, nullptr);
    f.mpGui->setGUI(7, nullptr);
    if (uInvestigationGUI* investigation = uInvestigationGUI::getInstance()) investigation->requestDelete();
    if (uPointOutCtrl* pointOut = uPointOutCtrl::getInstance()) pointOut->requestDelete();
    if (u3DEvidenceThrustCtrl* thrust = u3DEvidenceThrustCtrl::getInstance()) thrust->requestDelete();
    if (auto* scales = nQK::uBalanceDemoCtrl::getInstance()) scales->requestDelete();
    if (auto* scales = nVX::uBalanceDemoCtrl::getInstance()) scales->requestDelete();
    if (auto* pair = uPairReasoningCtrl::getInstance()) pair->requestDelete();
    stepUnits(f);
    stepUnits(f);
}

// Characters 1 and 2 on positions 3 and 4 of the QK scene, counted as
// loaded.
void addCharacters(Fixture& f, nQK::uScene& scene) {
    for (s32 id : {1, 2}) {
        auto* character = kxNew<nQK::uFSMCharacter>();
        character->mId = id;
        const u64 mask = 0;
        if (!f.mpUnits->addUnit(sAppUnit::LINE_CHARACTER, character, &mask)) __builtin_trap();
        scene.setCharacter(u32(id), character);
        nQK::uScene::writeBit(scene.mLoaded, id, true);
        character->setPosition(id + 2, 1);
    }
}

// Every character the run left goes, so that the next input starts alike.
void removeCharacters(Fixture& f, nQK::uScene& scene) {
    scene.killAllCharacters(0.0f);
    for (u32& word : scene.mLoaded) word = 0;
    stepUnits(f);
    stepUnits(f);
}

template <class Scenario, class Player>
void run(Fixture& f, s32 set, cUnit* scene, const std::string& text, Reader& in, uint32_t frames) {
    f.mpLauncher->changeEpisodeSet(set);
    Scenario* scenario = kxNew<Scenario>();
    scenario->setRunning();
    scenario->setScene(scene);
    Player* players[2] = {Player::create(3), Player::create(2)};
    cGUIObjScript* texts[2] = {kxNew<cGUIObjScript>(), kxNew<cGUIObjScript>()};
    for (u32 i = 0; i < 2; ++i) {
        players[i]->bindTextObject(texts[i]);
        scenario->setScriptPlayer(3 - i, players[i]);
    }
    players[0]->mFlag[0] = 1;
    for (u32 n = 0, count = in.byte() % 5; n < count; ++n) scenario->addStatement(0, 0, in.word(), in.word(), 0, 0);
    scenario->mStatus = in.byte() & 1u ? 1u << 0 : in.byte() & 1u ? 1u << 24 : 0u;
    // Seats -1 to 7: one past the jury's table.
    f.mpJury->mSelectJurorIdx = s32(in.byte() % 9) - 1;
    f.mpJury->mCursorPos = s32(in.byte() % 9) - 1;
    // The jury's labels and test come from the stands' keys in the pursuit tables.
    for (u32 seat = 0; seat < nQK::sScenario::WITNESS_COUNT; ++seat) {
        const s32 key = s32(seat) + 1;
        if (in.byte() & 1u) scenario->setStand(seat, 0, key);
        if (in.byte() & 1u) scenario->addPressLabel(key, in.word());
        if (in.byte() & 1u) {
            scenario->setAnswered();
            scenario->setPressResult(key, in.word());
        }
    }
    f.mpAutoPlay->mActive = (in.byte() & 1u) != 0;
    // The court record and the thumbnails present or absent, the detail
    // view open or closed.
    const uint32_t guis = in.byte();
    f.mpGui->setGUI(34, guis & 1u ? f.mpRecord : nullptr);
    f.mpGui->setGUI(7, guis & 2u ? f.mpThumbnails : nullptr);
    if (guis & 4u) scenario->mStatus |= 1u << 5;
    chooseFamilyGUIs(f, in);
    f.mpAutoPlay->mPageTimer = -1.0f;
    texts[0]->setText(text.c_str());
    for (uint32_t frame = 0; frame < frames; ++frame) {
        f.mpInput->mFlags = in.word() & 0x7FFu;
        const uint32_t panel = in.byte();
        f.mpPanel->mState = f.mpPanel->mStateNext = s32(panel % 34);
        f.mpPanel->mHold = u8(panel >> 7);
        const uint32_t low = in.byte() << 3;
        f.mpPanel->mEventFlagQK[0] = f.mpPanel->mEventFlagVX[0] = low | in.byte() << 16;
        // One button in a chosen step, one game button pressed this frame.
        for (bool& pressed : f.mpPad->mReaders[0].mTrigger) pressed = false;
        f.mpPad->mReaders[0].mTrigger[in.byte() % sAppPad::BUTTON_NUM] = true;
        const s32 kind = s32(in.byte() % uSubPanelButtonGUI::KIND_NUM);
        f.mpButtons->setKindOf(kind);
        f.mpButtons->getButtonOfKind(kind)->mProc = in.byte() % 10;
        // The hit panel's record byte: appearing (animating) or at rest.
        const u8 hitRecord = u8(in.byte() & 1u);
        f.mpJuryHit->restoreState(&hitRecord);
        f.mpJuryHit->move();
        for (u32 i = 0; i < 2; ++i) {
            texts[i]->update(1.0f);
            players[i]->move();
            players[i]->update();
        }
        stepUnits(f);
    }
    for (u32 i = 0; i < 2; ++i) {
        kxDelete(players[i]);
        kxDelete(texts[i]);
    }
    kxDelete(scenario);
}

// The dialog and preset tags mixed into the text. Flag types stay within
// 0-9 or below 0: a type above 9 ends the program by design.
std::string buildOwnedText(Reader& in, const std::string& base) {
    static const char* const kDialogTags[] = {"SCE", "NUM", "NSCE", "CHAP", "CLS", "PRGD", "PRGI", "PRGS", "CHOI"};
    std::string text;
    for (uint32_t items = 0; items < 16 && in.more(); ++items) {
        const uint32_t pick = in.byte();
        if (pick < 40) {
            // The dialog's answer tag with up to three numbers of any value.
            text += "<CHOI";
            for (uint32_t n = in.byte() % 4; n > 0; --n) text += " " + std::to_string(int32_t(in.word()) - 32768);
            text += ">";
        } else if (pick < 100) {
            text += std::string("<") + kDialogTags[pick % 9] + " " + std::string(in.byte() % 48, 'x') + ">";
        } else if (pick < 200) {
            const uint32_t code = 750 + in.byte() % 24;
            const int32_t a0 = code == 754 || code == 755 ? int32_t(in.byte() % 14) - 4 : int32_t(in.word()) - 32768;
            text += "<P" + std::to_string(code) + " " + std::to_string(a0) + " " + std::to_string(int32_t(in.word()) - 1000) +
                    " " + std::to_string(in.byte()) + ">";
        } else {
            text += "A";
        }
    }
    return text + base;
}

// The text owned by a preset script, a back-log line and a dialog of each set.
void runOwners(Fixture& f, const std::string& text) {
    for (s32 set : {sLauncher::EPISODE_VX, sLauncher::EPISODE_QK, sLauncher::EPISODE_COLLECTION}) {
        f.mpLauncher->changeEpisodeSet(set);
        sScenario* scenario = set == sLauncher::EPISODE_VX ? static_cast<sScenario*>(kxNew<nVX::sScenario>())
                                                           : static_cast<sScenario*>(kxNew<nQK::sScenario>());
        f.mpGui->mPresetGate = true;
        auto* dialog = kxNew<uSysMsgGUI>();
        cGUIObjText* texts[3] = {kxNew<cGUIObjText>(), kxNew<cGUIObjBackLog>(), kxNew<cGUIObjSysMsg>()};
        uGUI* owners[3] = {f.mpPreset, f.mpBackLog, dialog};
        static_cast<cGUIObjSysMsg*>(texts[2])->setDialog(dialog);
        for (u32 i = 0; i < 3; ++i) {
            texts[i]->mpOwner = owners[i];
            texts[i]->setText(text.c_str());
            texts[i]->update(1000.0f);
            kxDelete(texts[i]);
        }
        // Whatever the tags said, the answers stay within the dialog's own.
        const s32 kind = dialog->getAnswerKind();
        if (kind < uSysMsgGUI::KIND_NONE || kind > uSysMsgGUI::KIND_YES_NO_ALT) std::abort();
        if (dialog->mDefaultCursor < 0 || dialog->mDefaultCursor > 1 || dialog->mCancelAnswer < 0 || dialog->mCancelAnswer > 1)
            std::abort();
        kxDelete(dialog);
        kxDelete(scenario);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fixture& f = fixture();
    Reader in(data, size);
    const uint32_t first = in.byte();
    // At most 31 frames: with some 100 units stepped in each, longer runs
    // halve the executions a second.
    const uint32_t frames = first % 32;
    const bool court = (first & 64) != 0;
    const std::string text = buildText(in);
    Reader inputs(data, size);
    // Each input starts on the place at rest: camera position 0 on cut 0.
    f.mpQKScene->setLayout(f.mpLayout);
    f.mpQKScene->mPlaceNo = court ? 7 : 2;
    f.mpQKScene->setStep(nQK::uScene::STEP_IDLE);
    f.mpLayout->changeCameraPosition(0, true, false);
    f.mpLayout->setCameraCut(0);
    f.mpCameras->setStageCamera(f.mpLayout->getCamera(0));
    // One set's players per input: the frames of both cost twice as much,
    // and the other set's text is the same input with the top bit flipped.
    if ((first & 128) == 0) {
        addCharacters(f, *f.mpQKScene);
        run<nQK::sScenario, nQK::uScriptPlayer>(f, sLauncher::EPISODE_QK, f.mpQKScene, text, inputs, frames);
        removeCharacters(f, *f.mpQKScene);
    } else {
        f.mpVXScene->setLayout(f.mpVXLayout);
        f.mpVXScene->enterPlace(court ? 7 : 1);
        run<nVX::sScenario, nVX::uScriptPlayer>(f, sLauncher::EPISODE_VX, f.mpVXScene, text, inputs, frames);
    }
    runOwners(f, buildOwnedText(inputs, text));
    closeInputUnits(f);
    return 0;
}
