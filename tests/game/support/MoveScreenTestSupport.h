#pragma once
// The move screen over the generated layouts, without a unit manager: a
// scenario of either set whose move entries the test writes (in use,
// enabled, visited, current), the pad the list reads (buttons held by
// program), and the list and main screen bound to "dtc_move_sub" and
// "dtc_move_main" one layout unit a pixel, with frames that step both.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocator.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppPad.h"
#include "game/app/sLauncher.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/investigation/uMoveSubGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/support/CursorTestSupport.h"
#include "game/support/ScreenTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui_text/GuiTextFixture.h"
#include "platform/win/WindowSystem.h"
#include "sampledata/MoveScreenSamples.h"

namespace nMoveTest {

using nScreenTest::Owned;

inline std::vector<uint8_t> layoutBytes(const char* wanted) {
    for (auto& [path, layout] : nSampleData::moveScreenLayouts()) {
        if (std::strcmp(path, wanted) == 0) return nGuiLayoutFixture::build(layout).bytes;
    }
    return {};
}

// The set's scenario with entries written directly: "current" by entry,
// as the scene would report it.
template <class Base>
class MoveScenario : public Base {
public:
    MoveScenario() {
        this->clearMoves();
        this->mStatus |= 1u << 1;
        this->setRunning();
    }
    void setEntry(u32 n, s32 place, bool enabled = true, s32 content = 0, s32 support = 0) {
        nQK::cMoveEntry& entry = this->mMoves[n];
        if ((entry.mFlags & nQK::cMoveEntry::FLAG_USED) == 0) ++this->mMoveCount;
        entry.mFlags = nQK::cMoveEntry::FLAG_USED | (enabled ? nQK::cMoveEntry::FLAG_MARKED : 0);
        entry.mPlace = place;
        entry.mValue = content;
        entry.mExtra = support;
    }
    void setVisited(s32 place) { this->mVisitedPlaces |= 1ull << place; }
    void setCount(u32 count) { this->mMoveCount = count; }
    bool isCurrentPlaceMove(u32 n) const override { return s32(n) == mCurrentEntry && this->isMoveUsed(n); }
    s32 mCurrentEntry = -1;
};

struct ScriptedWindows {
    ScriptedWindows() {
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mSystem = nWin::System::create(config);
    }
    std::unique_ptr<nWin::System> mSystem;
};

// A message file made from `texts` (message i is texts[i]), owned here.
class OwnedMessages {
public:
    explicit OwnedMessages(std::vector<std::string> texts) {
        nGuiTextFixture::MessageSet set;
        set.name = "place_jpn";
        set.messages = std::move(texts);
        mBytes = nGuiTextFixture::writeGmd(set);
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        if (!mpFile->load(stream)) mpFile = nullptr;
    }
    ~OwnedMessages() {
        if (mpFile != nullptr) kxDelete(mpFile);
    }
    rGUIMessage* get() const { return mpFile; }

private:
    std::vector<uint8_t> mBytes;
    rGUIMessage* mpFile = kxNew<rGUIMessage>();
};

// Place names "P0", "P1", ... for places 0-29.
inline std::vector<std::string> placeNames() {
    std::vector<std::string> names;
    for (u32 i = 0; i < 30; ++i) names.push_back("P" + std::to_string(i));
    return names;
}

// A GUI of class T bound to the generated layout at `path`.
template <class T>
struct LaidOut {
    explicit LaidOut(const char* path) : mImage(layoutBytes(path)) {
        mpLayout->loadImage(mImage.data(), u32(mImage.size()));
        mGUI.setResource(mpLayout);
        mGUI.setDrawView(1);
        mGUI.setShown(false);
        mGUI.bindParts();
    }
    ~LaidOut() {
        mGUI.setResource(nullptr);
        kxDelete(mpLayout);
    }
    T* operator->() { return &mGUI; }
    nCursorTest::GUISystemWhenAbsent mSystem;
    std::vector<uint8_t> mImage;
    rGUI* mpLayout = kxNew<rGUI>();
    T mGUI;
};

// The generated layouts given to the GUIs a move controller made, bound,
// until this ends; `pointOn` finds a screen point on a list panel or arrow.
class ControllerLayouts {
public:
    void attach(uMoveSubGUI& list, uMoveMainGUI& main) {
        mpList = &list;
        mpMain = &main;
        list.setResource(mpListLayout);
        list.setPlay(true);
        list.bindParts();
        main.setResource(mpMainLayout);
        main.setPlay(true);
        main.bindParts();
        layOut();
    }
    // Places both on a 1920 x 1080 screen, one layout unit a pixel, with
    // their instances' matrices as a draw would leave them.
    void layOut() {
        for (uAppGUI* gui : {static_cast<uAppGUI*>(mpList), static_cast<uAppGUI*>(mpMain)})
            if (gui != nullptr) gui->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080});
    }
    ~ControllerLayouts() {
        if (mpList != nullptr) mpList->setResource(nullptr);
        if (mpMain != nullptr) mpMain->setResource(nullptr);
        kxDelete(mpListLayout);
        kxDelete(mpMainLayout);
    }
    // The centre of list panel `panel` on that screen.
    static KxVector2 panelCentre(s32 panel) {
        return {960.0f + nSampleData::kMoveListX, 540.0f + f32(panel - 4) * nSampleData::kMovePanelPitch};
    }

private:
    static rGUI* loaded(std::vector<uint8_t>& image) {
        rGUI* layout = kxNew<rGUI>();
        layout->loadImage(image.data(), u32(image.size()));
        return layout;
    }
    nCursorTest::GUISystemWhenAbsent mSystem;
    std::vector<uint8_t> mListImage = layoutBytes(nSampleData::kMoveListLayout);
    std::vector<uint8_t> mMainImage = layoutBytes(nSampleData::kMoveMainLayout);
    rGUI* mpListLayout = loaded(mListImage);
    rGUI* mpMainLayout = loaded(mMainImage);
    uMoveSubGUI* mpList = nullptr;
    uMoveMainGUI* mpMain = nullptr;
};

class MoveScreen : private ScriptedWindows {
public:
    explicit MoveScreen(s32 set = sLauncher::EPISODE_QK) {
        mpLauncher->changeEpisodeSet(set);
        if (set == sLauncher::EPISODE_VX) mpVX.emplace();
        else mpQK.emplace();
        for (sPad::Pad& pad : mpPad->mPad) pad.Be_flag = 0;
        mpPad->setup();
        mList->mpPlaceNames = mNames.get();
    }
    ~MoveScreen() { mList->mpPlaceNames = nullptr; }
    // Entries 0..n-1 in use at places 1..n, none visited.
    void useEntries(u32 n) {
        for (u32 e = 0; e < n; ++e) setEntry(e, s32(e) + 1);
    }
    void setEntry(u32 n, s32 place, bool enabled = true, s32 content = 0, s32 support = 0) {
        if (mpVX) mpVX->setEntry(n, place, enabled, content, support);
        else mpQK->setEntry(n, place, enabled, content, support);
    }
    void setCurrent(s32 entry) {
        if (mpVX) mpVX->mCurrentEntry = entry;
        else mpQK->mCurrentEntry = entry;
    }
    // The destinations the scenario claims, whatever its entries say.
    void setCount(u32 count) {
        if (mpVX) mpVX->setCount(count);
        else mpQK->setCount(count);
    }
    void setVisited(s32 place) {
        if (mpVX) mpVX->setVisited(place);
        else mpQK->setVisited(place);
    }
    sScenario& scenario() { return mpVX ? static_cast<sScenario&>(*mpVX) : *mpQK; }
    sAppPad::cPad& reader() { return mpPad->mReaders[0]; }
    // Button `button` held by program (its previous-frame state kept).
    void hold(u32 button, bool on) {
        reader().mWasOn[button] = reader().mForcedOn[button];
        reader().mForcedOn[button] = on;
    }
    // One frame of the list at the frame rate's delta.
    void frame(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            for (u32 b : {10u, 11u, 12u, 13u}) reader().mWasOn[b] = reader().mForcedOn[b];
            mList->advanceFrame(1.0f);
            mList->move();
        }
    }
    // The list opened, settled and taking input.
    void openList() {
        mList->open();
        for (u32 f = 0; f < 60 && mList->getState() != uMoveSubGUI::STATE_INPUT; ++f) frame();
        mList->mInputEnabled = 1;
    }
    // Frames until the list takes input again.
    void settle() {
        for (u32 f = 0; f < 60 && mList->getState() != uMoveSubGUI::STATE_INPUT; ++f) frame();
    }
    // The place names the visible panels 2-6 show.
    std::vector<std::string> visibleNames() const {
        std::vector<std::string> names;
        for (u32 p = 2; p <= 6; ++p) names.emplace_back(mList.mGUI.getPanel(p).getName());
        return names;
    }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlag{kxNew<sAppFlag>()};
    std::optional<MoveScenario<nQK::sScenario>> mpQK;
    std::optional<MoveScenario<nVX::sScenario>> mpVX;
    Owned<sAppPad> mpPad{kxNew<sAppPad>()};
    OwnedMessages mNames{placeNames()};
    LaidOut<uMoveSubGUI> mList{nSampleData::kMoveListLayout};
};

}  // namespace nMoveTest
