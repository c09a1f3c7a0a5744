#pragma once
// A picture fixture that plays a generated one-entry list on an effect
// unit: the effect system lives for the test, each load drops the last
// unit and list first (emptying the resource slots the test filled, which
// the list does not own).
#include <cstring>
#include <string>
#include <vector>

#include "app/unit/sUnit.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/support/ParticlePictureSupport.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/primitive/cPrim.h"
#include "render/support/PrimitivePictureFixture.h"

// An orthographic picture fixture with the effect system for the test.
class EffectPictureFixture : public PrimitivePictureFixture {
protected:
    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mOrthographic = true;
        mpSystem = kxNew<sEffect>();
    }
    void TearDown() override {
        if (mpSystem != nullptr) kxDelete(mpSystem);
        mpSystem = nullptr;
        PrimitivePictureFixture::TearDown();
    }

    sEffect* mpSystem = nullptr;
};

template <class Generator>
class ParticleEntryFixture : public EffectPictureFixture {
protected:
    void TearDown() override {
        release();
        EffectPictureFixture::TearDown();
    }
    void release() {
        if (mpEffect != nullptr) mpEffect->setEffectList(nullptr);
        if (mpList != nullptr) {
            rEffectList::EntryState& state = entryState();
            state.mpResource[rEffectList::SLOT_ANIMATION] = nullptr;
            state.mpResource[rEffectList::SLOT_TEXTURE0] = nullptr;
        }
        mUnits.clear();
        mpEffect = nullptr;
        mpGenerator = nullptr;
        if (mpList != nullptr) kxDelete(mpList);
        mpList = nullptr;
    }
    rEffectList::EntryState& entryState() {
        return const_cast<rEffectList::EntryState&>(*mpList->getEntryState(0));
    }
    // The list of `entry` loaded, its missing animation and texture let go.
    void loadEntry(const nEffectFixture::Entry& entry) {
        release();
        mBytes = nParticleTest::oneEntryList(entry);
        mpList = kxNew<rEffectList>();
        ASSERT_TRUE(nParticleTest::loadBytes(*mpList, mBytes));
        entryState().mBindFlags &= ~(rEffectList::MISSING_ANIMATION | rEffectList::MISSING_TEXTURE0);
    }
    // A unit started on the loaded list; with `bound` false the entry must
    // be refused (`note` says which).
    void startUnit(bool bound, const std::string& note = {}) {
        mpEffect = addUnit<uEffect>();
        mpEffect->startWithList(mpList, -1, -1);
        if (!bound) {
            EXPECT_EQ(mpEffect->getGeneratorNum(), 0u) << note;
            return;
        }
        ASSERT_EQ(mpEffect->getGeneratorNum(), 1u);
        mpGenerator = static_cast<Generator*>(mpEffect->getGeneratorList());
        mpGenerator->mUnitDrawMode = 0xFF;
    }
    // One frame's draw of the units, looking down -z at the origin from z 2
    // through a 4 x 4 orthographic view of 64 x 64 pixels; `take` (cPrim,
    // nPrim::TagEntry) gets every tag the primitive contexts took before the
    // frame ends.
    template <class Take>
    void captureTags(Take&& take) {
        inFrame([this] {
            for (auto& unit : mUnits) unit->draw(mDraw);
        }, take);
    }
    // `draw` inside the frame captureTags sets up, the tags then given to `take`.
    template <class Draw, class Take>
    void inFrame(Draw&& draw, Take&& take) {
        render().beginFrame();
        mPrimitive->beginFrame();
        mItems.assign(2048, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2048);
        mDraw.setViewportNumber(0);
        KxMatrix44 view, projection;
        view.setLookAtRH({0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        projection.setOrthoRH(4.0f, 4.0f, 0.1f, 100.0f);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof(viewWords));
        std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, 64, 64}, 2.0f);
        EXPECT_EQ(primitiveBeginContexts(mDraw, nullptr, 0), 0u);
        draw();
        for (u32 c = 0; c < mPrimitive->getContextCount(); ++c) {
            const cPrim* prim = mPrimitive->getContext(c);
            if (prim == nullptr) continue;
            for (u32 i = 0; i < prim->currentCount(); ++i) take(*prim, *prim->currentItems()[i].mpEntry);
        }
        EXPECT_EQ(primitiveEndContexts(mDraw, nullptr, 0), 0u);
        render().endFrame();
    }
    // The first update, which bears the one particle.
    void bearOne() {
        mpEffect->update();
        ASSERT_EQ(mpGenerator->getLiveCount(), 1u);
    }

    std::vector<uint8_t> mBytes;
    rEffectList* mpList = nullptr;
    uEffect* mpEffect = nullptr;
    Generator* mpGenerator = nullptr;
};

// The same with a unit system for the test, on whose move lines the kinds
// that drive units (lights, light shafts) file them.
template <class Generator>
class UnitParticleEntryFixture : public ParticleEntryFixture<Generator> {
protected:
    void SetUp() override {
        ParticleEntryFixture<Generator>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        mpUnitSystem = kxNew<sUnit>();
    }
    void TearDown() override {
        this->release();
        if (mpUnitSystem != nullptr) kxDelete(mpUnitSystem);
        mpUnitSystem = nullptr;
        ParticleEntryFixture<Generator>::TearDown();
    }
    // `entry` loaded and started on a unit that is alive, then its first
    // update.
    void playAlive(const nEffectFixture::Entry& entry) {
        this->loadEntry(entry);
        if (this->HasFatalFailure()) return;
        this->startUnit(true);
        if (this->HasFatalFailure()) return;
        this->mpEffect->setBeFlag(cUnit::BE_ALIVE);
        this->mpEffect->update();
    }

    sUnit* mpUnitSystem = nullptr;
};
