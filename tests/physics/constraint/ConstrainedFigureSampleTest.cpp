// The sample data set's constrained figure, read from the data folder the
// build wrote: its archive's resources, and the legs walking 60 frames over
// a ground just above the walk's ankles, each leg solved by an IK unit of
// its archived settings, with the archived tiny chains on the legs from the
// hips: the chained legs hang below the hips and trail the walk, each bone
// near its length. A second walker with the IK legs alone shows what the
// chains change.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/resource/rArchive.h"
#include "app/support/DataFolder.h"
#include "model/resource/rMotionList.h"
#include "physics/chain/uCnsTinyChain.h"
#include "physics/collision/GroundMeshSupport.h"
#include "physics/constraint/IKTestSupport.h"
#include "physics/constraint/rCnsIK.h"
#include "sampledata/ConstrainedFigureSamples.h"

namespace {

constexpr u32 kFigureFrames = 60;
// The walk's ankles swing down to about 0.1 above the model's origin.
constexpr f32 kFigureGroundY = 0.12f;

struct FigureChainDeleter {
    void operator()(uCnsTinyChain* unit) const { kxDelete(unit); }
};

std::vector<u8> readFigureDataFile(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

class ConstrainedFigureSampleTest : public IKTest {
protected:
    void TearDown() override {
        for (cResource* resource : mHeld) mpManager->release(resource);
        IKTest::TearDown();
    }
    template <class Resource>
    Resource* requestHeld(const char* path) {
        cResource* found = mpManager->getResource(&Resource::DTI, path, sResource::OPTION_SYNC);
        if (found != nullptr) mHeld.push_back(found);
        return found != nullptr && found->isKindOf(&Resource::DTI) ? static_cast<Resource*>(found) : nullptr;
    }
    uModel* makeWalker(rModel* model, rMotionList* walk, rCnsIK* const (&legs)[2]) {
        uModel* unit = makeUnit(model);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setMotionList(walk, 0);
        unit->setCacheMode(0);
        EXPECT_TRUE(unit->playMotion(0, 0.0f, 0.0f, 1.0f, 0));
        for (rCnsIK* settings : legs) {
            uCnsIK* leg = makeIK();
            leg->attachModel(unit);
            leg->setResourceParams(settings);
        }
        return unit;
    }

    std::vector<cResource*> mHeld;
};

TEST_F(ConstrainedFigureSampleTest, TheArchivedLegsWalkWithSolvedIKLegsAndSimulatedHipChains) {
    const std::string host = dataFolder() + "/nativeDX11x64/archive/sample_figure.arc";
    const std::vector<u8> bytes = readFigureDataFile(host);
    ASSERT_FALSE(bytes.empty()) << host << ": build kx_data";
    writeNative(nSampleData::kSampleFigureArchive, "arc", bytes);
    auto* archive = requestHeld<rArchive>(nSampleData::kSampleFigureArchive);
    ASSERT_NE(archive, nullptr);
    ASSERT_TRUE(archive->isLoaded());

    const struct {
        const char* path;
        const KxDTI* kind;
    } expected[] = {{nSampleData::kSampleFigureModel, &rModel::DTI},
                    {nSampleData::kSampleFigureModel, &rMotionList::DTI},
                    {nSampleData::kSampleFigureLeftLegIK, &rCnsIK::DTI},
                    {nSampleData::kSampleFigureRightLegIK, &rCnsIK::DTI},
                    {nSampleData::kSampleFigureChain, &rCnsTinyChain::DTI}};
    ASSERT_EQ(archive->getResourceNum(), std::size(expected));
    for (u32 i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].path);
        const cResource* entry = archive->getEntry(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->getPath(), expected[i].path);
        EXPECT_EQ(entry->getDTI(), expected[i].kind);
        EXPECT_TRUE(entry->isLoaded());
    }
    // Requests find the archive's entries; nothing loads from a loose file.
    rModel* model = requestHeld<rModel>(nSampleData::kSampleFigureModel);
    rMotionList* walk = requestHeld<rMotionList>(nSampleData::kSampleFigureModel);
    rCnsIK* const legs[2] = {requestHeld<rCnsIK>(nSampleData::kSampleFigureLeftLegIK),
                             requestHeld<rCnsIK>(nSampleData::kSampleFigureRightLegIK)};
    auto* chains = requestHeld<rCnsTinyChain>(nSampleData::kSampleFigureChain);
    ASSERT_EQ(model, archive->getEntry(0));
    ASSERT_EQ(walk, archive->getEntry(1));
    ASSERT_EQ(legs[0], archive->getEntry(2));
    ASSERT_EQ(legs[1], archive->getEntry(3));
    ASSERT_EQ(chains, archive->getEntry(4));
    ASSERT_EQ(model->mJointNum, 9u);

    GroundMeshWorld ground;
    ASSERT_GE(ground.addBody({{{-100, kFigureGroundY, -100, 0}, {0, kFigureGroundY, 100, 0}, {100, kFigureGroundY, -100, 0}}}), 0);
    uModel* legsOnly = makeWalker(model, walk, legs);
    uModel* figure = makeWalker(model, walk, legs);
    // The chain takes its nodes from the posed joints.
    legsOnly->move();
    figure->move();
    std::unique_ptr<uCnsTinyChain, FigureChainDeleter> chain(static_cast<uCnsTinyChain*>(uCnsTinyChain::DTI.newInstance()));
    chain->attachModel(figure);
    chain->setResourceParams(chains);
    chain->relink();
    ASSERT_EQ(chain->getGroupNum(), 2u);
    for (u32 g = 0; g < 2; ++g) {
        ASSERT_TRUE(chain->getChainGroup(g)->isLinked()) << g;
        ASSERT_EQ(chain->getChainGroup(g)->getNodeNum(), 4u) << g;
    }
    std::vector<uConstraint*> units(mIKs.begin(), mIKs.end());
    units.push_back(chain.get());

    u32 solved = 0, grounded = 0;
    f32 apart = 0.0f, stretch = 0.0f;
    KxVector3 firstSole{}, lastSole{};
    for (u32 frame = 0; frame < kFigureFrames; ++frame) {
        SCOPED_TRACE(frame);
        for (uConstraint* unit : units) unit->move();
        legsOnly->move();
        figure->move();
        ASSERT_TRUE(allFinite(legsOnly));
        ASSERT_TRUE(allFinite(figure));
        for (const uCnsIK* leg : mIKs) {
            solved += leg->mSolved ? 1 : 0;
            grounded += (leg->getStatus() & uCnsIK::STATUS_ON_GROUND) != 0 ? 1 : 0;
        }
        for (u32 g = 0; g < 2; ++g) {
            const uCnsTinyChain::cChainGroup* group = chain->getChainGroup(g);
            const auto nodeAt = [group](u32 n) {
                const KxMatrix44& m = static_cast<const uCnsTinyChain::cChainNode*>(group->getNode(n))->mMat;
                return KxVector3{m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
            };
            for (u32 n = 1; n < group->getNodeNum(); ++n) {
                const u32 joint = 1 + 4 * g + n;
                const f32 rest = static_cast<const uCnsTinyChain::cChainNode*>(group->getNode(n - 1))->mRestLength;
                stretch = std::max(stretch, std::fabs((nodeAt(n) - nodeAt(n - 1)).length() - rest) / rest);
                EXPECT_LT(nodeAt(n).y, nodeAt(0).y) << g << " " << n;
                // The joint follows its free node, which leaves the solved pose.
                EXPECT_TRUE(ikNear3(worldPosition(figure, joint), nodeAt(n), 1e-4f)) << g << " " << n;
                apart = std::max(apart, (nodeAt(n) - worldPosition(legsOnly, joint)).length());
            }
        }
        const KxVector3 sole = worldPosition(legsOnly, 4);
        if (frame == 0) firstSole = sole;
        lastSole = sole;
    }
    // Every leg solves every frame, and the walk sets feet on the ground and lifts them.
    EXPECT_EQ(solved, kFigureFrames * 2 * 2);
    EXPECT_GT(grounded, 0u);
    EXPECT_LT(grounded, solved);
    // The walk carries the legs forward along +z.
    EXPECT_GT(lastSole.z - firstSole.z, 0.5f);
    // The chained legs hang from the hips and trail the walk on their bones'
    // lengths, well off the solved legs.
    EXPECT_LT(stretch, 0.2f);
    EXPECT_GT(apart, 0.1f);
}
