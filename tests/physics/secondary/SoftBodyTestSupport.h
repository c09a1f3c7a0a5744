#pragma once
// What the soft-body tests run on: the generated skinned arm as the target,
// deform weight maps from the fixture writer through the resource manager,
// and simulation units on them.
#include <filesystem>
#include <string>
#include <vector>

#include "model_fixture/DeformWeightMapWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/secondary/rDeformWeightMap.h"
#include "physics/secondary/uSimSoftBody.h"
#include "render/objects/DrawTexture.h"
#include "render/support/HeadlessRender.h"

class SoftBodyTest : public ConstraintTest {
protected:
    void TearDown() override {
        for (uSimSoftBody* body : mBodies) kxDelete(body);
        for (cResource* resource : mResources) mpManager->release(resource);
        ConstraintTest::TearDown();
    }
    rDeformWeightMap* requestMap(const nModelFixture::DwmFile& file) {
        const std::string path = "softbody\\map" + std::to_string(mResources.size());
        writeNative(path, "dwm", nModelFixture::writeDwm(file));
        auto* map = static_cast<rDeformWeightMap*>(
            mpManager->getResource(&rDeformWeightMap::DTI, path.c_str(), sResource::OPTION_SYNC));
        if (map != nullptr) mResources.push_back(map);
        return map;
    }
    // The two-joint skinned arm, alive, its joints evaluated.
    uModel* makeArm() {
        const std::string path = "model\\softarm" + std::to_string(mModels.size());
        writeNative(path, "mod", nModelFixture::writeModel(nModelFixture::skinnedArm()));
        rModel* model = request(path.c_str());
        if (model == nullptr) return nullptr;
        mModels.push_back(model);
        uModel* unit = makeUnit(model);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->updateLocalMatrix();
        unit->updateWorldMatrix();
        return unit;
    }
    uSimSoftBody* makeBody() {
        auto* body = kxNew<uSimSoftBody>();
        mBodies.push_back(body);
        return body;
    }
    // A unit set up on the arm with `file`.
    uSimSoftBody* attached(const nModelFixture::DwmFile& file, uModel** arm = nullptr) {
        uSimSoftBody* body = makeBody();
        uModel* target = makeArm();
        body->setResWeightMap(requestMap(file));
        body->attachTarget(target);
        if (arm != nullptr) *arm = target;
        return body;
    }
    // A file under the "resource" root, where resources that are not native load from.
    void writeResource(const std::string& path, const char* extension, const std::vector<u8>& bytes) {
        std::string host = path;
        for (char& c : host) c = c == '\\' ? '/' : c;
        host = mDir.host("resource/" + host + "." + extension);
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        writeHostFile(host, std::string(bytes.begin(), bytes.end()));
    }
    std::vector<u8> readBack(nDraw::Texture* texture, u32 rowBytes, u32 rows) {
        return HeadlessRender::readBackFrom(*mpRender->getImmediateContext(), texture->getHandle(), 0, rowBytes, rows);
    }

    std::vector<uSimSoftBody*> mBodies;
    std::vector<cResource*> mResources;
};
