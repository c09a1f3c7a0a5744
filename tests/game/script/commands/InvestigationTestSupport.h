#pragma once
// What the investigation, cut and tutorial command tests share: the command
// fixture of each set with the sub-panel (and its button panel), the court
// record and the thumbnails present, filed on the unit manager so that
// their timed work runs with the frames, and accessors of the GUIs the
// commands open.
#include <gtest/gtest.h>

#include "game/app/sAppFlag.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/resource/sAppResource.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/unit/sAppUnit.h"
#include "gui/layout/rGUI.h"
#include "sampledata/CourtRecordSamples.h"

namespace nInvestigationTest {

template <class Base>
class GuiFixture : public Base {
public:
    GuiFixture() {
        sAppGUI& gui = *this->mSystems.mpGUI;
        mpPanel = static_cast<uSubPanelCtrlGUI*>(gui.getSubPanelCtrlGUI());
        // Its set-up, and the way into the message state.
        this->mSystems.step();
        this->endSubPanelChange();
        file(mpButtons);
        mpButtons->setPlay(true);  // its buttons step as on a set-up panel
        mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(mpButtons);
        file(mpRecord);
        gui.setGUI(34, mpRecord);
        holdThumbnailLayout();
        file(mpThumbnails);
        gui.setGUI(7, mpThumbnails);
    }
    ~GuiFixture() override {
        // Every unit lets its resources go (the thumbnails their layouts, a
        // dial lock its model and cameras) before the manager does.
        this->mSystems.mpUnit->requestDeleteAll();
        this->mSystems.step(2);
        if (mpThumbnailLayout != nullptr) mpResources->release(mpThumbnailLayout);
        kxDelete(mpResources);
    }
    // Runs a command and its continuation, each frame after the units'
    // move and post-move passes, until it ends or `limit` frames passed; the frames run.
    u32 runToEnd(const char* code, const char* words = "", u32 limit = 60) {
        this->run(code, words);
        return settle(limit);
    }
    u32 settle(u32 limit = 60) { return settleRaising(0, limit); }
    // settle, with `event` raised in the set's event word of the sub-panel
    // every frame after the units' move, as a unit after the controller does
    // (the controller clears the word at the start of its frame).
    u32 settleRaising(u32 event, u32 limit = 60) {
        u32 frames = 0;
        while (this->waits() && frames < limit) {
            this->mSystems.step();
            if (u32* word = mpPanel->currentEventWord()) *word |= event;
            // The frame's other passes, as the main system runs them: the
            // panels' buttons take their steps and animate here.
            this->mSystems.mpUnit->postMoveAll();
            this->mSystems.mpUnit->updateAll();
            this->mpPlayer->runExtendRoutine();
            this->endSubPanelChange();
            ++frames;
        }
        return frames;
    }
    bool flag(u32 type, s32 index) const { return this->mSystems.mpFlag->getFlag(type, index); }
    void setFlag(u32 type, s32 index, bool on) { this->mSystems.mpFlag->setFlag(type, index, on); }
    template <class Gui>
    Gui* gui(u32 id) {
        cUnit* unit = this->mSystems.mpGUI->peekGUI(id);
        return kxCast<Gui>(unit);
    }
    // The court record's detail view open (scenario status bit 5) or closed.
    void setDetailOpen(bool on) { this->scenario().setCourtRecordOpen(on); }

    uSubPanelCtrlGUI* mpPanel = nullptr;
    uSubPanelButtonGUI* mpButtons = kxNew<uSubPanelButtonGUI>();
    uCourtRecordGUI* mpRecord = kxNew<uCourtRecordGUI>();
    uThumbnailGUI* mpThumbnails = kxNew<uThumbnailGUI>();

private:
    void file(cUnit* unit) { this->mSystems.mpUnit->addUnit(sAppUnit::LINE_GUI, unit, nullptr); }
    // The thumbnails' layout, held loaded by a resource manager of our own.
    void holdThumbnailLayout() {
        mpResources = kxNew<sAppResource>();
        auto* layout = static_cast<rGUI*>(mpResources->createEntry(&rGUI::DTI, nSampleData::kThumbnailLayout, 0, 0));
        if (layout == nullptr) return;
        const std::vector<uint8_t> bytes = nGuiLayoutFixture::build(nSampleData::thumbnailLayout()).bytes;
        if (layout->loadImage(bytes.data(), u32(bytes.size()))) layout->addState(cResource::STATE_LOADED);
        mpThumbnailLayout = layout;
    }
    sAppResource* mpResources = nullptr;
    rGUI* mpThumbnailLayout = nullptr;
};

class QKGuiTest : public GuiFixture<nCommandTest::QKCommandTest> {};
class VXGuiTest : public GuiFixture<nCommandTest::VXCommandTest> {};

}  // namespace nInvestigationTest
