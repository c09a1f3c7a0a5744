// kx_model_fixture seeds FOLDER: writes every valid and broken model file of
// the fixture set into FOLDER as "NN.mod", every motion list as "NN.lmt" and
// every facial animation as "NN.fca", every collision node image as
// "NN.cnode", every grid block as "NN.grco", every height field as
// "NN.sbch", every hierarchy block as "NN.bvhc", every collision-object
// file as "NN.obc", every collision mesh as "NN.sbc", every skinned
// collision mesh as "NN.dsc", every convex hull as "NN.hul" and every
// implicit surface as "NN.is" (the fuzz corpus). Constraint resources go
// in as fuzz inputs: a kind-selector byte, then the file; "NN.cnst" for
// the tagged kinds, "NN.cnss" for the serialised ones, "NN.chain" for the
// chain ("jch") and chain-collision ("chc") files behind a selector byte, and
// "NN.jch" and "NN.chc" for the same files as they are.
#include <cstdio>
#include <cstring>
#include <string>

#include "model_fixture/ModelWriter.h"
#include "model_fixture/ConstraintSerialWriter.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/constraint/rCnsIK.h"
#include "physics/constraint/uCnsJointOffset.h"
#include "physics/constraint/rCnsTinyIK.h"
#include "physics/constraint/uCnsScaleNormalize.h"
#include "model_fixture/CollisionBlockWriter.h"
#include "model_fixture/ChainWriter.h"
#include "model_fixture/CollisionWriter.h"
#include "model_fixture/FacialWriter.h"
#include "model_fixture/HullWriter.h"
#include "model_fixture/ImplicitSurfaceWriter.h"
#include "model_fixture/MotionWriter.h"
#include "model_fixture/SkinCollisionWriter.h"

namespace {

bool writeAll(const std::string& folder, const std::vector<nModelFixture::Named>& files, const char* extension) {
    for (size_t i = 0; i < files.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "/%02zu.%s", i, extension);
        const std::string path = folder + name;
        FILE* out = std::fopen(path.c_str(), "wb");
        const auto& bytes = files[i].bytes;
        const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (out == nullptr || std::fclose(out) != 0 || !written) {
            std::fprintf(stderr, "kx_model_fixture: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// The tagged files with their kind's selector byte in front.
std::vector<nModelFixture::Named> taggedConstraintSeeds() {
    std::vector<nModelFixture::Named> seeds = nModelFixture::validTaggedConstraints();
    for (nModelFixture::Named& broken : nModelFixture::brokenTaggedConstraints()) seeds.push_back(std::move(broken));
    const std::vector<std::string>& kinds = nModelFixture::taggedConstraintKinds();
    for (nModelFixture::Named& seed : seeds) {
        uint8_t selector = 0;
        for (size_t i = 0; i < kinds.size(); ++i) selector = kinds[i] == seed.name ? uint8_t(i) : selector;
        seed.bytes.insert(seed.bytes.begin(), selector);
    }
    return seeds;
}

// Chain and chain-collision files behind a selector byte: 0 "jch", 1 "chc".
std::vector<nModelFixture::Named> chainSeeds() {
    std::vector<nModelFixture::Named> seeds = nModelFixture::validChainFiles();
    for (nModelFixture::Named& broken : nModelFixture::brokenChainFiles()) seeds.push_back(std::move(broken));
    for (nModelFixture::Named& seed : seeds) seed.bytes.insert(seed.bytes.begin(), seed.name == "jch" ? 0 : 1);
    return seeds;
}

// Chain or chain-collision files as they are, for the targets of one kind.
std::vector<nModelFixture::Named> chainFilesOf(const char* kind) {
    std::vector<nModelFixture::Named> files;
    for (auto* list : {nModelFixture::validChainFiles, nModelFixture::brokenChainFiles})
        for (nModelFixture::Named& file : list())
            if (file.name == kind) files.push_back(std::move(file));
    return files;
}

// Serialised images of filled resources, one valid and one cut short per kind.
std::vector<nModelFixture::Named> serializedConstraintSeeds() {
    std::vector<nModelFixture::Named> seeds;
    const auto& kinds = nModelFixture::serializedConstraintKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        KxDTI* record = cResource::DTI.findByName(kinds[i].className);
        KxObject* object = record != nullptr ? record->newInstance() : nullptr;
        if (object == nullptr) continue;
        if (object->isKindOf(&rCnsScaleNormalize::DTI)) {
            auto* scale = static_cast<rCnsScaleNormalize*>(object);
            scale->mID = 7;
            scale->mPri = 20;
            scale->mJointNo = 3;
        }
        if (object->isKindOf(&rCnsIK::DTI)) {
            // A four-joint leg with limits and the ground check on.
            auto* ik = static_cast<rCnsIK*>(object);
            ik->mPri = 30;
            ik->mJointNum = 4;
            for (int j = 0; j < 4; ++j) {
                ik->mJoint[j].mJntNo = j + 1;
                ik->mJoint[j].mRotMin = -60.0f;
                ik->mJoint[j].mRotMax = 60.0f;
            }
            ik->mJoint[2].mReverse = true;
            ik->mJointLimitEnable = true;
            ik->mCollisionEnable = true;
            ik->mHeelHeight = 5.0f;
        }
        if (object->isKindOf(&rCnsTinyIK::DTI)) {
            // A three-bone leg with the ground check and fit in the cache mode.
            auto* tiny = static_cast<rCnsTinyIK*>(object);
            for (uint32_t j = 0; j < rCnsTinyIK::JOINT_COUNT; ++j) tiny->mJointNo[j] = j + 1;
            tiny->mAttr = 0x301;
            tiny->mCollisionMode = 3;
            tiny->mFitMode = 2;
        }
        if (object->isKindOf(&rCnsMatrix::DTI)) {
            auto* matrix = static_cast<rCnsMatrix*>(object);
            matrix->mJoint = 2;
            matrix->mMat.m[3][0] = 1.5f;
        }
        if (object->isKindOf(&rCnsJointOffset::DTI)) {
            auto* offset = static_cast<rCnsJointOffset*>(object);
            offset->mJoint = 1;
            offset->mOrder = 4;
            offset->mRot = {0.0f, 0.0f, 90.0f, 0.0f};
            offset->mScl = {3.0f, 1.0f, 1.0f, 0.0f};
            offset->mTrans = {0.0f, 1.0f, 0.0f, 0.0f};
        }
        std::vector<uint8_t> image = nModelFixture::writeSerializedConstraint(object, kinds[i].type, record);
        kxDelete(object);
        if (image.empty()) continue;
        image.insert(image.begin(), uint8_t(i));
        seeds.push_back({kinds[i].className, image});
        image.resize(image.size() / 2);
        seeds.push_back({kinds[i].className, image});
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "seeds") != 0) {
        std::fprintf(stderr, "usage: kx_model_fixture seeds FOLDER\n");
        return 2;
    }
    std::vector<nModelFixture::Named> models = nModelFixture::validFiles();
    for (nModelFixture::Named& broken : nModelFixture::brokenFiles()) models.push_back(std::move(broken));
    std::vector<nModelFixture::Named> motions = nModelFixture::validMotionFiles();
    for (nModelFixture::Named& broken : nModelFixture::brokenMotionFiles()) motions.push_back(std::move(broken));
    std::vector<nModelFixture::Named> facials = nModelFixture::validFacialFiles();
    for (nModelFixture::Named& broken : nModelFixture::brokenFacialFiles()) facials.push_back(std::move(broken));
    std::vector<nModelFixture::Named> nodes = nModelFixture::validCollisionNodes();
    for (nModelFixture::Named& broken : nModelFixture::brokenCollisionNodes()) nodes.push_back(std::move(broken));
    const auto both = [](std::vector<nModelFixture::Named> valid, std::vector<nModelFixture::Named> broken) {
        for (nModelFixture::Named& file : broken) valid.push_back(std::move(file));
        return valid;
    };
    const bool blocks =
        writeAll(argv[2], both(nModelFixture::validGridBlocks(), nModelFixture::brokenGridBlocks()), "grco") &&
        writeAll(argv[2], both(nModelFixture::validHeightFields(), nModelFixture::brokenHeightFields()), "sbch") &&
        writeAll(argv[2], both(nModelFixture::validBvhBlocks(), nModelFixture::brokenBvhBlocks()), "bvhc") &&
        writeAll(argv[2], both(nModelFixture::validCollisionObjs(), nModelFixture::brokenCollisionObjs()), "obc") &&
        writeAll(argv[2], both(nModelFixture::validSbcFiles(), nModelFixture::brokenSbcFiles()), "sbc") &&
        writeAll(argv[2], both(nModelFixture::validDscFiles(), nModelFixture::brokenDscFiles()), "dsc") &&
        writeAll(argv[2], both(nModelFixture::validHulFiles(), nModelFixture::brokenHulFiles()), "hul") &&
        writeAll(argv[2], both(nModelFixture::validImplicitSurfaces(), nModelFixture::brokenImplicitSurfaces()), "is") &&
        writeAll(argv[2], taggedConstraintSeeds(), "cnst") && writeAll(argv[2], serializedConstraintSeeds(), "cnss") &&
        writeAll(argv[2], chainSeeds(), "chain") && writeAll(argv[2], chainFilesOf("jch"), "jch") &&
        writeAll(argv[2], chainFilesOf("chc"), "chc");
    return blocks && writeAll(argv[2], models, "mod") && writeAll(argv[2], motions, "lmt") && writeAll(argv[2], facials, "fca") &&
                   writeAll(argv[2], nodes, "cnode")
               ? 0
               : 1;
}
