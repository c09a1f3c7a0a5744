// The pair-reasoning hit test through a registered "sbc" collision: a spot
// facing the camera, a back face in front of it (cast again one pixel right
// and down), attributes outside a mode's spots, the spot mask, the special
// numbers of both sets, and the generated rows, spots and lines of both
// sets.
#include <gtest/gtest.h>

#include <string>

#include "core/io/KxMemoryStream.h"
#include "game/gui/pairreasoning/PairReasoningRows.h"
#include "gui/message/rGUIMessage.h"
#include "sampledata/PairReasoningSamples.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/support/ScreenTestSupport.h"
#include "game/support/TestTableLink.h"
#include "game/table/TableSetFixture.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/uScrollCollisionSbc.h"

namespace {

using nModelFixture::SbcMesh;


nModelFixture::SbcTriangleIn hitTriangle(std::array<float, 9> corners, uint16_t attribute) {
    nModelFixture::SbcTriangleIn triangle;
    triangle.corners = corners;
    triangle.attribute = attribute;
    return triangle;
}

// A large spot facing the camera at z = 50 (attribute record 0), and a
// facing-away triangle at z = 20 (record 1) whose edge passes just beside
// the view's centre, or that covers the centre and its neighbours.
SbcMesh hitScene(u32 spotAttribute, bool backFace, bool wideBackFace) {
    SbcMesh mesh;
    mesh.attributes = {spotAttribute, 64 + 9};
    mesh.parts.resize(1);
    mesh.parts[0].triangles.push_back(hitTriangle({-50, -50, 50, 0, 50, 50, 50, -50, 50}, 0));
    if (backFace) {
        // The retry's ray meets the plane at about (-0.008, -0.014).
        const float left = wideBackFace ? -5.0f : -1.0e-4f;
        mesh.parts[0].triangles.push_back(hitTriangle({left, -5, 20, 10, 0, 20, left, 5, 20}, 1));
    }
    return mesh;
}

class PairReasoningHitTestTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        mpQK = static_cast<nQK::sAppTable*>(nQK::sAppTable::DTI.newInstance());
        mpVX = static_cast<nVX::sAppTable*>(nVX::sAppTable::DTI.newInstance());
        ASSERT_NE(mpQK, nullptr);
        ASSERT_NE(mpVX, nullptr);
        mpLink = std::make_unique<TestTableLink>(mpQK);
        ASSERT_TRUE(uPairReasoningCtrl::createInstance());
        mpCtrl = uPairReasoningCtrl::getInstance();
        // Mode 0 places nothing: the test aims the camera itself.
        mpCtrl->setupCamera();
        uAppMotionCamera* camera = mpCtrl->getCamera();
        ASSERT_NE(camera, nullptr);
        camera->mCameraPos = {0, 0, 0, 0};
        camera->mTargetPos = {0, 0, 100, 0};
        camera->mAspect = 1.0f;
    }
    void TearDown() override {
        mpCtrl->requestDelete();
        mSystems.step(2);
        mpCollision->applyReservedRequests();
        mResources.clear();
        mpLink.reset();
        kxDelete(mpQK);
        kxDelete(mpVX);
    }
    // The collision unit with `mesh`, bound as the controller binds it.
    void bind(const SbcMesh& mesh) {
        mResources.emplace_back(kxNew<rCollision>());
        std::vector<u8> bytes = nModelFixture::sbcFile(mesh);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mResources.back()->load(stream));
        uScrollCollisionSbc* collision = mpCtrl->getCollision();
        if (collision == nullptr) {
            collision = kxNew<uScrollCollisionSbc>();
            ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_ETC, collision, nullptr));
            mpCtrl->adoptCollision(collision);
        }
        // The unit's body is replaced: the old one unregistered.
        ASSERT_TRUE(collision->setResource(mResources.back().get()));
        mpCtrl->bindCollision();
    }
    s32 centre() { return mpCtrl->hitTestAt(960.0f, 540.0f); }

    nScreenTest::ScreenSystems mSystems;
    nScreenTest::Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    nScreenTest::Owned<sCollision> mpCollision{sCollision::create()};
    nQK::sAppTable* mpQK = nullptr;
    nVX::sAppTable* mpVX = nullptr;
    std::unique_ptr<TestTableLink> mpLink;
    std::vector<nScreenTest::Owned<rCollision>> mResources;
    uPairReasoningCtrl* mpCtrl = nullptr;
};

TEST_F(PairReasoningHitTestTest, ABackFaceInFrontIsCastAgainOnePixelRightAndDown) {
    mpCtrl->mPointMode = 1;
    mpCtrl->mNoQK = 3;
    const struct {
        const char* name;
        bool backFace, wide;
        s32 spot;
    } cases[] = {{"the spot alone", false, false, 3},
                 {"a back face on the centre only", true, false, 3},
                 {"a back face on the retry too", true, true, -1}};
    for (const auto& c : cases) {
        bind(hitScene(64 + 3, c.backFace, c.wide));
        EXPECT_EQ(centre(), c.spot) << c.name;
    }
    EXPECT_EQ(mpCtrl->hitTestAt(10.0f, 10.0f), -1) << "past the spot";
}

TEST_F(PairReasoningHitTestTest, AttributesOutsideTheModesSpotsAndMaskedSpotsGiveNone) {
    const struct {
        s32 mode;
        u32 attribute;
        s32 spot;
    } cases[] = {{1, 64, 0}, {1, 95, 31}, {1, 63, -1}, {1, 96, -1}, {1, 5, -1},
                 {2, 5, 5},  {2, 31, 31}, {2, 32, -1}, {2, 70, -1}};
    for (const auto& c : cases) {
        mpCtrl->mPointMode = c.mode;
        mpCtrl->mNoQK = 3;
        bind(hitScene(c.attribute, false, false));
        EXPECT_EQ(centre(), c.spot) << c.mode << " " << c.attribute;
    }
    // A masked spot is switched off in the collision: the ray passes.
    mpCtrl->mPointMode = 1;
    bind(hitScene(64 + 7, false, false));
    mpCtrl->setHitSpot(7, false);
    EXPECT_EQ(centre(), -1);
    mpCtrl->setHitSpot(7, true);
    EXPECT_EQ(centre(), 7);
    mpCtrl->setHitSpot(40, false);
    EXPECT_EQ(mpCtrl->getHitMask(), ~0u) << "no spot 40";
}

TEST_F(PairReasoningHitTestTest, TheSpecialNumbersOfBothSetsRefuseTheirAttributes) {
    mpCtrl->mPointMode = 2;
    mpCtrl->mNoQK = 21;
    bind(hitScene(5, false, false));
    EXPECT_EQ(centre(), -1) << "nQK 21: attribute 5";
    mpCtrl->mNoQK = 22;
    EXPECT_EQ(centre(), -1);
    mpCtrl->mNoQK = 20;
    EXPECT_EQ(centre(), 5);

    mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
    mpLink = std::make_unique<TestTableLink>(mpVX);
    mpCtrl->mPointMode = 1;
    mpCtrl->mNoVX = 4;
    bind(hitScene(79, false, false));
    EXPECT_EQ(centre(), -1) << "nVX 4: attribute 79";
    mpCtrl->mNoVX = 5;
    EXPECT_EQ(centre(), 15);
}

template <class Table>
void putSampleRows(Table*& slot) {
    std::string error;
    KxObject* table = nTableWriter::buildTable(Table::DTI.getName(), nSampleData::withPairReasoningRows(Table::DTI.getName(), {}), error);
    ASSERT_NE(table, nullptr) << error;
    ::sAppTable::destroy(slot);
    slot = static_cast<Table*>(table);
}

template <class Set>
void putSampleTables(Set& set) {
    putSampleRows(set.mPAIR_REASONING);
    putSampleRows(set.mPR_HIT_000);
    putSampleRows(set.mPR_HIT_001);
}

TEST_F(PairReasoningHitTestTest, TheGeneratedSpotsOfBothSetsNameTheirLinesAndJudge) {
    putSampleTables(*mpQK);
    putSampleTables(*mpVX);
    uAppMotionCamera* camera = mpCtrl->getCamera();
    for (const s32 set : {sLauncher::EPISODE_QK, sLauncher::EPISODE_VX}) {
        const std::string folder = set == sLauncher::EPISODE_QK ? "QK" : "VX";
        mSystems.setEpisodeSet(set);
        mpLink = std::make_unique<TestTableLink>(set == sLauncher::EPISODE_QK ? static_cast<::sAppTable*>(mpQK) : static_cast<::sAppTable*>(mpVX));
        for (const u32 number : {nSampleData::kPairSceneNumber, nSampleData::kPairPartnerNumber}) {
            const nPairReasoningRows::cRow row = nPairReasoningRows::rowOf(number);
            ASSERT_TRUE(row.mValid) << folder << " " << number;
            const s32 mode = row.mMode;
            EXPECT_EQ(mode, number == nSampleData::kPairSceneNumber ? 1 : 2);
            EXPECT_EQ(std::string(row.mpCollision), nSampleData::pairSpotCollisionPath(number));
            mpCtrl->mPointMode = mode;
            (set == sLauncher::EPISODE_QK ? mpCtrl->mNoQK : mpCtrl->mNoVX) = s32(number);
            bind(nSampleData::pairSpotMesh(u32(mode)));

            nScreenTest::Owned<rGUIMessage> lines{kxNew<rGUIMessage>()};
            std::vector<u8> bytes = nGuiTextFixture::writeGmd(nSampleData::pairHitLines(number, "jpn"));
            KxMemoryStream stream;
            stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
            ASSERT_TRUE(lines->load(stream));

            // A spot's line as the controller reads it: "" without one.
            const auto lineOf = [&](u32 n, s32 spot) {
                const char* path = nullptr;
                s32 id = -1;
                if (!uPairReasoningCtrl::getHitLine(s32(n), spot, path, id) || id < 0 || u32(id) >= lines->getMessageCount())
                    return std::string();
                return std::string(lines->getMessage(u32(id)));
            };
            for (const nSampleData::PairSpotPlace& place : nSampleData::pairSpotPlaces(u32(mode))) {
                camera->mTargetPos = {2.0f * place.x, 2.0f * place.y, 100.0f, 0.0f};
                const s32 spot = centre();
                const std::string where = folder + " " + std::to_string(number) + " attribute " + std::to_string(place.attribute);
                // 79 is mode 1's spot 15, 5 mode 2's spot 5: neither has a line.
                const bool high = place.attribute == nSampleData::kPairHighAttribute;
                if (high || place.attribute == nSampleData::kPairPlainAttribute) {
                    const s32 expected = high ? (mode == 1 ? 15 : -1) : (mode == 2 ? 5 : -1);
                    EXPECT_EQ(spot, expected) << where;
                    if (spot >= 0) EXPECT_EQ(lineOf(number, spot), "") << where;
                    continue;
                }
                // The wrong spot lies behind the back face: found by the retry.
                ASSERT_EQ(spot, place.x < 0 ? s32(nSampleData::kPairWrongSpot) : s32(nSampleData::kPairRightSpot)) << where;
                EXPECT_EQ(lineOf(number, spot), nSampleData::pairHitLine(number, u32(spot), "jpn")) << where;
                EXPECT_EQ(nPairReasoningRows::isAnswer(u32(mode), number, u32(spot)), spot == s32(nSampleData::kPairRightSpot))
                    << where;
            }
        }
    }
}

}  // namespace
