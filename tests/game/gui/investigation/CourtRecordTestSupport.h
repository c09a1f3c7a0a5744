#pragma once
// What the court record's tests share: the sub-panel's systems with the
// record's two sample layouts held, pictures as loaded texture entries
// (the record only swaps entries; how they look is the draw tests'), and
// the texture a layout's entry holds.
#include <gtest/gtest.h>

#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/layout/rGUI.h"
#include "render/texture/rTexture.h"
#include "sampledata/CourtRecordSamples.h"

class CourtRecordFixture : public nSubPanelTest::SubPanelFixture {
protected:
    void addPanelLayouts() override {
        addLayout(nSampleData::kCourtRecordLayout, nSampleData::courtRecordLayout());
        addLayout(nSampleData::kDemoPlateLayout, nSampleData::demoPlateLayout());
    }
    void TearDown() override {
        gui().closeAll();
        mpUnits->update();
        mpUnits->update();
        mTextures.releaseAll(*mpResource);
        SubPanelFixture::TearDown();
    }
    cResource* addTexture(const char* path) {
        cResource* texture = mpResource->createEntry(&rTexture::DTI, path, 0, 0);
        if (texture == nullptr) return nullptr;
        texture->addState(cResource::STATE_LOADED);
        mTextures.hold(texture);
        return texture;
    }
    static cResource* entryTexture(const uGUI* unit, u32 entry) {
        const nGUI::Texture* texture = unit != nullptr && unit->getLayout() != nullptr ? unit->getLayout()->findTexture(entry) : nullptr;
        return texture != nullptr ? texture->mpTexture : nullptr;
    }
    uCourtRecordGUI* record() {
        cUnit* unit = gui().getGUI(34);
        return unit != nullptr && unit->isKindOf(&uCourtRecordGUI::DTI) ? static_cast<uCourtRecordGUI*>(unit) : nullptr;
    }

    InMemoryResources mTextures;
};
