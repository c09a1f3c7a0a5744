#include "sampledata/ConstrainedFigureSamples.h"

#include <vector>

#include "core/object/KxObject.h"
#include "model_fixture/ConstraintSerialWriter.h"
#include "model_fixture/ConstraintWriter.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/MotionWriter.h"
#include "physics/constraint/rCnsIK.h"

namespace nSampleData {

using nArchiveFixture::entryOf;

namespace {

// The leg from `hip` to its ankle (hip + 2); the sole contact joint under
// the ankle stays out of the chain, so the foot keeps the ground's turn.
std::vector<uint8_t> legIKFile(int32_t hip) {
    rCnsIK* leg = kxNew<rCnsIK>();
    if (leg == nullptr) return {};
    leg->mJointNum = 3;
    for (int32_t j = 0; j < 3; ++j) leg->mJoint[j].mJntNo = hip + j;
    leg->mCollisionEnable = true;
    leg->mHeelOffset = kSampleFigureHeel;
    leg->mHeelHeight = kSampleFigureHeel;
    // The resource's own lengths suit a figure 100 times larger.
    leg->mCheckGroundLengthUpper = kSampleFigureGroundAbove;
    leg->mCheckGroundLengthLower = kSampleFigureGroundBelow;
    std::vector<uint8_t> bytes = nModelFixture::ikFile(leg);
    kxDelete(leg);
    return bytes;
}

}  // namespace

bool constrainedFigureArchive(nArchiveFixture::Archive& archive, std::string& error) {
    const std::vector<uint8_t> left = legIKFile(1), right = legIKFile(5);
    if (left.empty() || right.empty()) {
        error = std::string("cannot serialise the IK settings of ") + kSampleFigureArchive;
        return false;
    }
    archive.entries.push_back(entryOf(kSampleFigureModel, "rModel", nModelFixture::writeModel(nModelFixture::skinnedLegs())));
    archive.entries.push_back(
        entryOf(kSampleFigureModel, "rMotionList", nModelFixture::writeMotionList(nModelFixture::legsWalk())));
    archive.entries.push_back(entryOf(kSampleFigureLeftLegIK, "rCnsIK", left));
    archive.entries.push_back(entryOf(kSampleFigureRightLegIK, "rCnsIK", right));
    archive.entries.push_back(
        entryOf(kSampleFigureChain, "rCnsTinyChain", nModelFixture::ctcFile(nModelFixture::legsHipChains())));
    return true;
}

}  // namespace nSampleData
