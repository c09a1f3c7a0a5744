#pragma once
// What the leg IK benchmarks share: generated legsFigure models walking the
// generated walk, one ground triangle just above the walk's ankles, the
// motion update of a model set and the best of a few timed passes.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "BenchHeaps.h"
#include "core/io/KxMemoryStream.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/MotionWriter.h"
#include "physics/collision/GroundMeshSupport.h"
#include "physics/constraint/uCnsTinyIK.h"
#include "platform/gpu/Config.h"
#include "render/device/sRender.h"

namespace nLegsWalkBench {

inline constexpr u32 MODELS = 100;
inline constexpr u32 UPDATES = 10;
inline constexpr s64 MODEL_UPDATES_PER_PASS = s64(UPDATES) * MODELS;
// The ground's height, just above the walk's ankles, so the feet stand on it.
inline constexpr f32 GROUND_Y = 0.12f;

template <class Resource>
Resource* loadResource(const std::vector<uint8_t>& bytes) {
    auto* resource = kxNew<Resource>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(bytes.data()), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    if (!resource->load(stream) || !resource->postLoad()) abort();
    return resource;
}

// The heaps, the renderer the models need, the figure, its walk and the
// ground, set up once.
struct Scene {
    rModel* mpModel = nullptr;
    rMotionList* mpWalk = nullptr;
    GroundMeshWorld* mpGround = nullptr;
};

inline Scene& scene() {
    static Scene made = [] {
        kxBenchSetUpHeaps();
        sRender::setGpuConfig(nGpu::Config{});
        sRender::publishFrame(0, 1);
        alignas(16) static unsigned char block[sizeof(sRender)];
        ::new (block) sRender(sRender::FLAG_GAME_THREAD_RENDERING, 1u << 20, 0, 64u << 10, 16u << 10, 0, 0, 574);
        static std::vector<uint8_t> modelBytes = nModelFixture::writeModel(nModelFixture::legsFigure());
        static std::vector<uint8_t> walkBytes = nModelFixture::writeMotionList(nModelFixture::legsWalk());
        Scene s;
        s.mpModel = loadResource<rModel>(modelBytes);
        s.mpWalk = loadResource<rMotionList>(walkBytes);
        s.mpGround = new GroundMeshWorld;
        const f32 y = GROUND_Y;
        // Wide enough that a long run never walks off it.
        if (s.mpGround->addBody({{{-1e4f, y, -1e4f, 0}, {0, y, 1e4f, 0}, {1e4f, y, -1e4f, 0}}}) < 0) abort();
        return s;
    }();
    return made;
}

// The index-th walker: its own phase of the walk, on a 10 x 10 grid.
inline uModel* makeWalker(u32 index) {
    Scene& s = scene();
    uModel* unit = kxNew<uModel>();
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setModel(s.mpModel);
    unit->setMotionList(s.mpWalk, 0);
    unit->setCacheMode(0);
    if (!unit->playMotion(0, f32(index % 7), 0.0f, 1.0f, 0)) abort();
    unit->mPos = KxVector3{f32(index % 10) - 5.0f, 0.0f, f32(index / 10) - 5.0f, 0.0f};
    return unit;
}

inline f32 walkModels(const std::vector<uModel*>& models) {
    f32 sum = 0.0f;
    for (u32 update = 0; update < UPDATES; ++update) {
        for (uModel* unit : models) {
            unit->move();
            sum += unit->getJoint(3)->mWorldMatrix.m[3][1];
        }
    }
    return sum;
}

inline double secondsOf(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double>(span).count();
}

// The best of `passes` timed walks of the set.
inline double bestWalk(const std::vector<uModel*>& models, int passes) {
    double best = 1e30;
    for (int i = 0; i < passes; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const f32 sum = walkModels(models);
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
        if (sum != sum) abort();
    }
    return best;
}

// A tiny-IK leg over joints hip..hip+2 of a walking figure, checking and
// fitting the ground, its lengths in the legs' own scale (the defaults suit
// a figure 100 times larger).
inline uCnsTinyIK* makeTinyIKLeg(uModel* model, u32 hip) {
    auto* leg = static_cast<uCnsTinyIK*>(uCnsTinyIK::DTI.newInstance());
    leg->attachModel(model);
    for (u32 i = 0; i < 3; ++i) leg->setJointNo(hip + i, i);
    leg->setAttr(uCnsTinyIK::ATTR_CHECK_GROUND | uCnsTinyIK::ATTR_FIT_GROUND);
    leg->mGroundOffset = 0.05f;
    leg->mGroundBlendDist = 0.05f;
    leg->mCheckGroundLengthUpper = 1.0f;
    leg->mCheckGroundLengthLower = 0.5f;
    leg->mCashRange = 2.0f;
    if (leg->countChain(nullptr) != 3) abort();
    return leg;
}

}  // namespace nLegsWalkBench
