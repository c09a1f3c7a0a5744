#pragma once
// The court cut-in (GUI 1) over the sample data set's cut-in layout, open
// and set up before the page as the scenario's start leaves it, for tests
// whose script players start cut-ins and wait for them. It uses the running
// resource manager, or one of its own while it lives; without a unit
// manager, which the GUI manager files its GUIs with, it makes the cut-in
// itself. It plays a started cut-in out as the unit manager steps it.
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/resource/sAppResource.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "sampledata/MessageWindowLayouts.h"

namespace nScriptTest {

class SampleCutIn {
public:
    explicit SampleCutIn(sAppGUI& gui) : mGui(gui) {
        if (sResource::getInstance() == nullptr) mpOwnManager = kxNew<sAppResource>();
        sResource* manager = sResource::getInstance();
        if (manager == nullptr) return;
        const std::vector<uint8_t> bytes = nGuiLayoutFixture::build(nSampleData::cutInLayout()).bytes;
        if (mResources.loadMapped(*manager, &rGUI::DTI, nSampleData::kCutInLayout, bytes) == nullptr) return;
        cUnit* unit = gui.getGUI(GUI_ID);
        if (unit == nullptr) {
            mpOwnCutIn = kxNew<uObjectionGUI>();
            gui.setGUI(GUI_ID, mpOwnCutIn);
            unit = mpOwnCutIn;
        }
        if (unit == nullptr || !unit->isKindOf(&uObjectionGUI::DTI)) return;
        mpCutIn = static_cast<uObjectionGUI*>(unit);
        mpCutIn->init();
    }
    // The cut-in gives its layout back before the manager can go.
    ~SampleCutIn() {
        if (mpOwnCutIn != nullptr) {
            mGui.setGUI(GUI_ID, nullptr);
            kxDelete(mpOwnCutIn);
        } else if (mpCutIn != nullptr) {
            mpCutIn->setResource(nullptr);
        }
        if (sResource* manager = sResource::getInstance()) mResources.releaseAll(*manager);
        if (mpOwnManager != nullptr) kxDelete(mpOwnManager);
    }
    SampleCutIn(const SampleCutIn&) = delete;
    SampleCutIn& operator=(const SampleCutIn&) = delete;

    // Null when the layout could not be entered or the GUI not opened.
    uObjectionGUI* get() const { return mpCutIn; }
    // Whether the cut-in's instance of the sample layout is bound.
    bool isReady() const { return mpCutIn != nullptr && mpCutIn->mpInstCutIn != nullptr; }
    // One frame of the cut-in as the unit manager runs it: its move, then
    // the GUI's update, which advances the instance.
    void step() {
        if (mpCutIn == nullptr) return;
        mpCutIn->move();
        mpCutIn->update();
    }
    // Steps a busy cut-in until its routine rests (at most `limit` frames);
    // the frames it took.
    u32 playOut(u32 limit = 60) {
        u32 frames = 0;
        for (; frames < limit && mpCutIn != nullptr && mpCutIn->isBusy(); ++frames) step();
        return frames;
    }

private:
    static constexpr u32 GUI_ID = 1;
    sAppGUI& mGui;
    sAppResource* mpOwnManager = nullptr;
    uObjectionGUI* mpOwnCutIn = nullptr;
    InMemoryResources mResources;
    uObjectionGUI* mpCutIn = nullptr;
};

}  // namespace nScriptTest
