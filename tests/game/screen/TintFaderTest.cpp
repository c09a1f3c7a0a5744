// The background, bokeh, screen and display faders, the display filter and
// the filter system.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/object/KxDefineClass.h"
#include "fx/environment/uColorFog.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/unit/AppStageUnits.h"
#include "game/support/ScreenTestSupport.h"

namespace {

using namespace nScreenTest;

class uTestQKBackground : public nQK::uAppCameraModel {
    KX_DECLARE_CLASS(uTestQKBackground)
};

}  // namespace

KX_DEFINE_CLASS(uTestQKBackground, nQK::uAppCameraModel, 0);

namespace {

constexpr KxVector4 kWhite{1, 1, 1, 1};
constexpr KxVector4 kGrey{0.5f, 0.5f, 0.5f, 1};

// A QK scene with a layout whose colour fog has density 0.8.
class BgFaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        for (cUnit* unit : {static_cast<cUnit*>(mpScene.get()), static_cast<cUnit*>(mpLayout.get()),
                            static_cast<cUnit*>(mpFog.get())}) {
            unit->setBeFlag(cUnit::BE_ALIVE);
        }
        mpFog->mDensity = 0.8f;
        mpLayout->setColorFog(mpFog.get());
        mpScene->setLayout(mpLayout.get());
        mSystems.mpScenario->setScene(mpScene.get());
        mpFader.reset(uBgFader::create(uBgFader::KIND_BACKGROUND));
        ASSERT_NE(mpFader, nullptr);
    }
    f32 density() const { return mpFog->mDensity; }

    ScreenSystems mSystems;
    Owned<nQK::uScene> mpScene{kxNew<nQK::uScene>()};
    Owned<nQK::uAppLayout> mpLayout{kxNew<nQK::uAppLayout>()};
    Owned<uColorFog> mpFog{kxNew<uColorFog>()};
    Owned<uBgFader> mpFader;
};

TEST_F(BgFaderTest, CoveringFadesTheFogOutAndUncoveringBringsTheSavedDensityBack) {
    EXPECT_FALSE(mpFader->isActive());
    mpFader->start(kWhite, kGrey, 10.0f);
    EXPECT_FLOAT_EQ(mpFader->getSavedDensity(), 0.8f);
    EXPECT_FLOAT_EQ(density(), 0.8f);
    for (int k = 1; k <= 10; ++k) {
        mpFader->move();
        EXPECT_NEAR(density(), 0.8f * (1.0f - f32(k) / 10.0f), 1e-6f) << k;
    }
    EXPECT_EQ(density(), 0.0f);
    mpFader->move();
    EXPECT_EQ(density(), 0.0f) << "stays off while covered";
    EXPECT_TRUE(mpFader->isActive());

    mpFader->start(mpFader->getCurrent(), kWhite, 10.0f);
    EXPECT_EQ(density(), 0.0f);
    for (int k = 1; k <= 9; ++k) {
        mpFader->move();
        EXPECT_NEAR(density(), 0.8f * f32(k) / 10.0f, 1e-6f) << k;
    }
    mpFader->move();
    EXPECT_FLOAT_EQ(density(), 0.8f);
    EXPECT_EQ(mpFader->getSavedDensity(), uBgFader::NO_DENSITY);
    mpFog->mDensity = 0.3f;
    mpFader->move();
    EXPECT_FLOAT_EQ(density(), 0.3f) << "forgotten: nothing more written";
}

TEST_F(BgFaderTest, ImmediateStartsSwitchTheFogInTheSameCall) {
    mpFader->start(kWhite, kGrey, 0.0f);
    EXPECT_EQ(density(), 0.0f);
    mpFader->start(kGrey, kWhite, 0.0f);
    EXPECT_FLOAT_EQ(density(), 0.8f);
    EXPECT_EQ(mpFader->getSavedDensity(), uBgFader::NO_DENSITY);
}

TEST_F(BgFaderTest, TheCurrentSetsCameraModelsAreTintedAndTheCollectionLevelTouchesNothing) {
    Owned<uTestQKBackground> model(kxNew<uTestQKBackground>());
    const u64 none = 0;
    ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_BG, model.get(), &none));
    mpFader->start(kWhite, {0.25f, 0.5f, 0.75f, 1}, 0.0f);
    EXPECT_FLOAT_EQ(model->getBaseColor().y, 0.5f);
    EXPECT_FLOAT_EQ(model->getBaseColor().w, 1.0f) << "the model's own alpha";
    EXPECT_EQ(model->getPropertyVector4("BaseColor", 0).z, 0.75f);

    mpFader->start(kGrey, kWhite, 0.0f);
    mSystems.setEpisodeSet(sLauncher::EPISODE_COLLECTION);
    mpFader->start(kWhite, {0.1f, 0.1f, 0.1f, 1}, 4.0f);
    for (int i = 0; i < 6; ++i) mpFader->move();
    EXPECT_EQ(model->getBaseColor().x, 1.0f);
    EXPECT_FLOAT_EQ(density(), 0.8f);
    EXPECT_EQ(mpFader->getSavedDensity(), uBgFader::NO_DENSITY);
    mSystems.mpUnit->removeUnit(model.get());
}

TEST_F(BgFaderTest, SavedSlotsRestoreKindAndDensityAndRefuseUnsoundValues) {
    mpFader->start(kWhite, kGrey, 10.0f);
    mpFader->move();
    u8 slot[96] = {};
    mpFader->storeState(slot);
    Owned<uBgFader> copy(uBgFader::create(uBgFader::KIND_EVENT));
    copy->restoreState(slot);
    EXPECT_EQ(copy->getKind(), uBgFader::KIND_BACKGROUND);
    EXPECT_FLOAT_EQ(copy->getSavedDensity(), 0.8f);
    EXPECT_FLOAT_EQ(copy->mFrame, 1.0f);

    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    std::memcpy(slot + 4, &nan, 4);
    std::memcpy(slot + 16 + 13 * 4, &nan, 4);
    copy->restoreState(slot);
    EXPECT_EQ(copy->getSavedDensity(), uBgFader::NO_DENSITY);
    EXPECT_FALSE(copy->isMoving());
    EXPECT_EQ(copy->getCurrent().x, 0.0f);
    const u32 unknownKind = 7;
    std::memcpy(slot, &unknownKind, 4);
    copy->restoreState(slot);
    mpFog->mDensity = 0.5f;
    copy->move();
    EXPECT_FLOAT_EQ(density(), 0.5f) << "an unknown kind applies nothing";
}

// ---- Bokeh and screen faders ----

TEST(FilterFaderTest, TheBokehLevelIsTheFarBlurLimitAndZeroHidesTheFilter) {
    ScreenSystems systems;
    Owned<uBokehFader> fader(kxNew<uBokehFader>());
    uBokehFilter* filter = fader->getFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->getMoveLine(), sAppUnit::LINE_FILTER);
    EXPECT_EQ(filter->getDrawView(), 1u);
    EXPECT_EQ(fader->getDrawView(), 1u);
    EXPECT_EQ(filter->mPass, 5);
    fader->init();
    EXPECT_EQ(filter->getFocal(), 300.0f);
    EXPECT_EQ(filter->getNear(), 40.0f);
    EXPECT_FLOAT_EQ(filter->mAlphaScale, 1.2f);
    filter->setNear(500.0f);
    EXPECT_EQ(filter->getNear(), 300.0f);
    filter->setNear(-5.0f);
    EXPECT_EQ(filter->getNear(), 0.0f);

    fader->start(0.0f, 1.0f, 4.0f);
    EXPECT_FALSE(filter->getDraw());
    fader->move();
    fader->move();
    EXPECT_FLOAT_EQ(filter->mFarBlurLimit, 0.25f);
    EXPECT_TRUE(filter->getDraw());
    systems.mpScenario->setCourtRecordOpen(true);
    fader->move();
    EXPECT_FALSE(filter->getDraw()) << "the scenario keeps bokeh hidden";

    fader->requestDelete();
    EXPECT_EQ(fader->getFilter(), nullptr);
    EXPECT_EQ(filter->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
}

TEST(FilterFaderTest, TheScreenFaderDrivesItsImagePlanesAlphaAndSavesItsColour) {
    EXPECT_EQ(uScrnFader::toColor8({1.5f, 0.5f, 0.0f, 1.0f}), (KxColor{255, 127, 0, 255}));
    EXPECT_EQ(uScrnFader::toColor8({-1.0f, std::numeric_limits<f32>::quiet_NaN(), 0.999f, 2.0f}),
              (KxColor{0, 0, 254, 255}));

    ScreenSystems systems;
    Owned<uScrnFader> fader(kxNew<uScrnFader>());
    uImagePlaneFilter* filter = fader->getFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->getMoveLine(), sAppUnit::LINE_NOPAUSE_FILTER);
    EXPECT_EQ(filter->mPass, 5);
    EXPECT_EQ(filter->getDrawMode(), 1u);
    filter->setBeFlag(cUnit::BE_ALIVE);
    fader->start(0.0f, 1.0f, 2.0f, KxColor{255, 0, 51, 9});
    EXPECT_FLOAT_EQ(filter->mColor.z, 0.2f);
    fader->move();
    fader->move();
    EXPECT_FLOAT_EQ(filter->mColor.w, 0.5f);

    u8 slot[96] = {};
    fader->storeState(slot);
    EXPECT_EQ(slot[80], 255);
    EXPECT_EQ(slot[82], 51);
    EXPECT_EQ(slot[83], 127);
    slot[80] = 0;
    fader->restoreState(slot);
    EXPECT_EQ(filter->mColor.x, 0.0f);
    EXPECT_FLOAT_EQ(filter->mColor.w, 127.0f / 255.0f);

    fader->fadeIn(3.0f);
    EXPECT_FLOAT_EQ(fader->mStart.x, 1.0f);
    EXPECT_FLOAT_EQ(filter->mColor.z, 0.2f);
    fader->requestDelete();
    EXPECT_EQ(filter->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
}

// ---- Display fader and filter ----

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.mpFilter->setup();
        mpFilter = mSystems.mpFilter->getDispFilter();
        ASSERT_NE(mpFilter, nullptr);
    }
    const uColorCorrectFilter::Corrector& corrector(u32 k) const { return mpFilter->mCorrector[k]; }

    ScreenSystems mSystems;
    uDispFilter* mpFilter = nullptr;
    Owned<uDispFader> mpFader{kxNew<uDispFader>()};
};

TEST_F(DisplayTest, ModesSetTheirCorrectorsAndSlotsOutsideTheRangeDoNothing) {
    mpFilter->init();
    EXPECT_EQ(mpFilter->mPriority, 26000);
    mpFilter->setShown(false);
    mpFilter->setMode(2, 1);
    EXPECT_TRUE(mpFilter->isShown());
    const s32 tintTypes[3] = {14, 2, 4};
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_TRUE(corrector(k).mEnable);
        EXPECT_EQ(corrector(k).mType, tintTypes[k]);
        EXPECT_EQ(corrector(k).mFactor.x, 0.5f);
    }
    mpFilter->setMode(3, 1);
    EXPECT_FALSE(corrector(0).mEnable);
    EXPECT_FALSE(corrector(2).mEnable);
    EXPECT_TRUE(corrector(1).mEnable);
    EXPECT_EQ(corrector(1).mType, 14);
    EXPECT_FLOAT_EQ(corrector(1).mFactor.y, 0.229f);
    EXPECT_EQ(mpFilter->getMode(1), 3);
    EXPECT_EQ(mpFilter->getMode(3), 0);
    EXPECT_EQ(mpFilter->getMode(-1), 0);

    for (s32 slot : {-1, 3, 1000}) mpFilter->setMode(1, slot);
    EXPECT_EQ(corrector(1).mType, 14);
    mpFilter->setMode(4, 0);
    EXPECT_EQ(corrector(0).mType, 6);
    EXPECT_EQ(corrector(0).mFactor.x, 0.0f);
    mpFilter->setMode(99, 2);
    EXPECT_EQ(mpFilter->getMode(2), 99);
    EXPECT_EQ(corrector(2).mType, 0) << "an unknown mode changes no corrector";
}

TEST_F(DisplayTest, TheDisplayFaderBlendsTheTintModeInAndOut) {
    mpFader->start(0.0f, 1.0f, 20.0f, 2);
    EXPECT_EQ(mpFilter->getMode(1), 2);
    EXPECT_EQ(mpFader->getDisplayMode(), 0) << "the field is not changed";
    mpFader->move();
    EXPECT_FLOAT_EQ(corrector(0).mFactor.x, 0.5f);
    for (int i = 0; i < 21; ++i) mpFader->move();
    EXPECT_FLOAT_EQ(corrector(0).mFactor.x, 0.2f);
    EXPECT_NEAR(corrector(1).mFactor.y, 0.50279f, 1e-5f);
    EXPECT_NEAR(corrector(1).mFactor.z, 0.49995f, 1e-5f);
    EXPECT_FLOAT_EQ(corrector(2).mFactor.x, 0.4f);
    EXPECT_EQ(corrector(2).mFactor.w, 0.0f);

    mpFader->start(1.0f, 0.0f, 20.0f, mpFader->getDisplayMode());
    for (int i = 0; i < 21; ++i) mpFader->move();
    EXPECT_FLOAT_EQ(corrector(0).mFactor.x, 0.5f);
    EXPECT_EQ(mpFilter->getMode(1), 2) << "whole deltas end on the previous count: the mode stays";

    mpFader->start(0.0f, 0.0f, 0.0f, mpFader->getDisplayMode());
    EXPECT_EQ(mpFilter->getMode(1), 0) << "an immediate start to 0 clears the mode";
}

TEST_F(DisplayTest, OtherModesDriveTheSecondCorrector) {
    mpFilter->setMode(3, 1);
    mpFader->start(1.0f, 1.0f, 0.0f, 3);
    mpFader->move();
    EXPECT_FLOAT_EQ(corrector(1).mFactor.x, 0.229f);
    mpFilter->setMode(1, 1);
    mpFader->apply(0.5f);
    EXPECT_FLOAT_EQ(corrector(1).mFactor.x, 0.25f);
}

TEST_F(DisplayTest, TheFilterSystemResetsStoresAndLoadsItsFilters) {
    sAppFilter& filters = *mSystems.mpFilter;
    uAppTVNoiseFilter* noise = filters.getNoiseFilter();
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->getDrawView(), sAppFilter::NOISE_VIEW);
    EXPECT_EQ(noise->getMoveLine(), sAppUnit::LINE_FILTER);
    EXPECT_FALSE(filters.isTVNoiseOn());
    EXPECT_EQ(noise->getFlags() & 0x4C00u, 0u);

    mpFilter->setMode(1, 0);
    mpFilter->setMode(3, 1);
    mpFilter->setMode(4, 2);
    filters.setNoise(true);
    EXPECT_EQ(noise->getFlags() & 0x4C00u, 0x4C00u);
    u8 record[sAppFilter::RECORD_BYTES] = {};
    filters.storeState(record);
    EXPECT_EQ(record[12], 1);
    s32 modes[3];
    std::memcpy(modes, record, sizeof(modes));
    EXPECT_EQ(modes[1], 3);

    filters.reset();
    EXPECT_EQ(mpFilter->getMode(0), 0);
    EXPECT_EQ(mpFilter->getMode(1), 0);
    EXPECT_EQ(mpFilter->getMode(2), 4) << "slot 2 stays";
    EXPECT_FALSE(filters.isTVNoiseOn());

    filters.loadState(record);
    EXPECT_EQ(mpFilter->getMode(1), 3);
    EXPECT_TRUE(filters.isTVNoiseOn());
    // Equal modes change no corrector.
    mpFilter->mCorrector[1].mFactor.x = 0.77f;
    record[12] = 0;
    filters.loadState(record);
    EXPECT_EQ(mpFilter->mCorrector[1].mFactor.x, 0.77f);
    EXPECT_FALSE(filters.isTVNoiseOn());
}

TEST(AppFilterTest, WithoutFiltersTheRecordHoldsZeros) {
    ScreenSystems systems;
    u8 record[sAppFilter::RECORD_BYTES];
    std::memset(record, 0xAB, sizeof(record));
    systems.mpFilter->storeState(record);
    for (u8 byte : record) EXPECT_EQ(byte, 0);
    record[12] = 1;
    systems.mpFilter->loadState(record);
    systems.mpFilter->setNoise(true);
    systems.mpFilter->reset();
    EXPECT_FALSE(systems.mpFilter->isTVNoiseOn());
}

TEST(AppLightTest, TheLightSystemIsTheOneInstanceWhileItLives) {
    sAppLight* light = kxNew<sAppLight>();
    EXPECT_EQ(sAppLight::getInstance(), light);
    kxDelete(light);
    EXPECT_EQ(sAppLight::getInstance(), nullptr);
}

}  // namespace
