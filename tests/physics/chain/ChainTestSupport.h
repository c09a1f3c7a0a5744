#pragma once
// What the chain tests run on: generated limb models and chain files through
// the resource manager, and chain constraints bound to them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "model_fixture/ChainWriter.h"
#include "physics/chain/uCnsChain.h"
#include "physics/constraint/ConstraintTestSupport.h"

class ChainTest : public ConstraintTest {
protected:
    void TearDown() override {
        for (uCnsChain* unit : mChains) kxDelete(unit);
        for (cResource* resource : mResources) mpManager->release(resource);
        ConstraintTest::TearDown();
    }
    uModel* makeLimb(const std::vector<std::array<float, 3>>& offsets) {
        const std::string path = "model\\limb" + std::to_string(mModels.size());
        writeNative(path, "mod", nModelFixture::writeModel(nModelFixture::limbChain(offsets)));
        rModel* model = request(path.c_str());
        if (model == nullptr) return nullptr;
        mModels.push_back(model);
        uModel* unit = makeUnit(model);
        unit->updateLocalMatrix();
        unit->updateWorldMatrix();
        return unit;
    }
    template <class R>
    R* requestFile(const char* extension, const std::vector<u8>& bytes) {
        const std::string path = std::string("chain\\file") + std::to_string(mResources.size());
        writeNative(path, extension, bytes);
        auto* resource = static_cast<R*>(mpManager->getResource(&R::DTI, path.c_str(), sResource::OPTION_SYNC));
        if (resource != nullptr) mResources.push_back(resource);
        return resource;
    }
    rJointChain* requestChain(const std::vector<nModelFixture::ChainSpec>& chains) {
        return requestFile<rJointChain>("jch", nModelFixture::jchFile(chains));
    }
    rChainCollision* requestShapes(const std::vector<nModelFixture::ChainShapeSpec>& shapes) {
        return requestFile<rChainCollision>("chc", nModelFixture::chcFile(shapes));
    }
    uCnsChain* makeChain(uModel* model, rJointChain* chain) {
        auto* unit = static_cast<uCnsChain*>(uCnsChain::DTI.newInstance());
        mChains.push_back(unit);
        unit->attachModel(model);
        unit->setChain(chain);
        unit->move();
        return unit;
    }
    static KxProperty* property(uCnsChain* unit, KxPropertyList& list, const char* name) {
        list.clear();
        unit->buildPropertyList(list);
        for (s32 i = 0; i < s32(list.count()); ++i)
            if (std::strcmp(list.get(i)->mName, name) == 0) return list.get(i);
        return nullptr;
    }
    // A frame: the unit's move, then the model's joints with the constraints.
    static void frame(uCnsChain* unit, uModel* model) {
        unit->move();
        model->updateWorldMatrix();
    }
    static KxVector3 jointPosition(uModel* model, u32 jointNo) {
        const KxMatrix44& m = model->findJoint(jointNo)->mWorldMatrix;
        return {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
    }

    std::vector<uCnsChain*> mChains;
    std::vector<cResource*> mResources;
};
