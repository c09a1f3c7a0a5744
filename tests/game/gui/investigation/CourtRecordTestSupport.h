#pragma once
// What the court record's tests share: the sub-panel's systems with the
// record's two sample layouts held, pictures as loaded texture entries
// (the record only swaps entries; how they look is the draw tests'), and
// the texture a layout's entry holds.
#include <gtest/gtest.h>

#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/sound/AppSoundServices.h"
#include "game/sound/SteppedSoundFront.h"
#include "game/table/sAppTable.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/layout/rGUI.h"
#include "render/texture/rTexture.h"
#include "sampledata/CourtRecordSamples.h"

// An entry of `path` marked loaded, as a picture the record asks for finds
// it, held by `held`.
inline cResource* holdLoadedTexture(sResource& manager, InMemoryResources& held, const char* path) {
    cResource* texture = manager.createEntry(&rTexture::DTI, path, 0, 0);
    if (texture == nullptr) return nullptr;
    texture->addState(cResource::STATE_LOADED);
    held.hold(texture);
    return texture;
}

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
    cResource* addTexture(const char* path) { return holdLoadedTexture(*mpResource, mTextures, path); }
    static cResource* entryTexture(const uGUI* unit, u32 entry) {
        const nGUI::Texture* texture = unit != nullptr && unit->getLayout() != nullptr ? unit->getLayout()->findTexture(entry) : nullptr;
        return texture != nullptr ? texture->mpTexture : nullptr;
    }
    uCourtRecordGUI* record() {
        cUnit* unit = gui().getGUI(34);
        return kxCast<uCourtRecordGUI>(unit);
    }

    InMemoryResources mTextures;
};

// A sound front whose set nQK system table plays row n as request n (row 0,
// "none yet", as NONE), in use while it lives.
struct CourtRecordSeFront {
    static constexpr s32 NONE = 99;
    CourtRecordSeFront() {
        for (u32 row = 0; row < nQK::APP_TABLE_SE_SYS::ROW_COUNT; ++row) mRows.list[row].no = s32(row);
        mRows.list[0].no = NONE;
        mpTables = kxNew<nQK::sAppTable>();
        mpTables->mSE_SYS = &mRows;
        nAppSoundServices::useTables(mpTables);
    }
    ~CourtRecordSeFront() {
        nAppSoundServices::useTables(nullptr);
        mpTables->mSE_SYS = nullptr;
        kxDelete(mpTables);
    }
    // Marks "none yet" as the last request.
    void clear() { mFront.mpSound->requestSeQK(0, 0, nullptr, false); }
    s32 last() const { return mFront.mpSound->getLastRequest(); }
    SteppedSoundFront mFront;
    nQK::APP_TABLE_SE_SYS mRows{};
    nQK::sAppTable* mpTables = nullptr;
};
