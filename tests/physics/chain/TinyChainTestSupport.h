#pragma once
// What the tiny-chain tests run on: "ctc" files through the resource manager
// and tiny chains applied to generated models.
#include <cmath>
#include <cstring>
#include <vector>

#include "model_fixture/ConstraintWriter.h"
#include "physics/chain/ChainTestSupport.h"
#include "physics/chain/uCnsTinyChain.h"

// Node positions are the translation rows of their matrices.
inline KxVector3 nodePosition(const uCnsTinyChain::cChainNode& node) {
    return {node.mMat.m[3][0], node.mMat.m[3][1], node.mMat.m[3][2], 0.0f};
}
inline void placeNode(uCnsTinyChain::cChainNode& node, const KxVector3& p) {
    node.mMat.m[3][0] = p.x;
    node.mMat.m[3][1] = p.y;
    node.mMat.m[3][2] = p.z;
    node.mPrevPos = p;
}
inline bool finiteMatrix(const KxMatrix44& m) {
    for (const auto& row : m.m)
        for (f32 v : row)
            if (!std::isfinite(v)) return false;
    return true;
}
inline ::testing::AssertionResult near3(const KxVector3& a, const KxVector3& b, f32 tolerance = 1e-4f) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

class TinyChainTest : public ChainTest {
protected:
    using CtcSpec = nModelFixture::CtcSpec;
    void TearDown() override {
        for (uCnsTinyChain* unit : mTinyChains) kxDelete(unit);
        ChainTest::TearDown();
    }
    uCnsTinyChain* makeTinyChain() {
        auto* unit = static_cast<uCnsTinyChain*>(uCnsTinyChain::DTI.newInstance());
        mTinyChains.push_back(unit);
        return unit;
    }
    rCnsTinyChain* requestCtc(const CtcSpec& spec) { return requestFile<rCnsTinyChain>("ctc", nModelFixture::ctcFile(spec)); }
    // A unit on the model with the resource applied by one move.
    uCnsTinyChain* applied(uModel* model, const CtcSpec& spec) {
        rCnsTinyChain* resource = requestCtc(spec);
        if (resource == nullptr) return nullptr;
        uCnsTinyChain* unit = makeTinyChain();
        unit->attachModel(model);
        unit->setResource(resource);
        unit->move();
        return unit;
    }
    static CtcSpec oneChain(u8 first, u32 nodes) {
        CtcSpec spec;
        spec.groups = {nModelFixture::ctcChain(first, nodes)};
        return spec;
    }
    static KxProperty* findProperty(KxObject* object, KxPropertyList& list, const char* name) {
        list.clear();
        object->buildPropertyList(list);
        for (s32 i = 0; i < s32(list.count()); ++i)
            if (std::strcmp(list.get(i)->mName, name) == 0) return list.get(i);
        return nullptr;
    }
    static u32 orderOf(const uModel* model, u32 jointIndex) {
        for (u32 i = 0; i < model->getJointNum(); ++i)
            if (model->getCalcOrder()[i] == jointIndex) return i;
        return ~0u;
    }

    std::vector<uCnsTinyChain*> mTinyChains;
};
