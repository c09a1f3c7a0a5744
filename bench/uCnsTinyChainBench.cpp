// 100 generated legsFigure models walking on one registered ground triangle
// at 30 frames per second, each with a tiny IK on each leg and a tiny chain
// of two groups of four nodes hanging from the hips (the leg joints: stretch,
// angle and self collision once a sub-step, four model-collision spheres).
// BM_TinyChainLegsBaseline runs the models' motion update alone;
// BM_TinyChainLegs runs the same models with their constraints and reports
// its "ratio" to the baseline measured in the same run (at most 3).
#include <benchmark/benchmark.h>

#include <vector>

#include "LegsWalkBench.h"
#include "app/main/sMain.h"
#include "app/support/TestedMain.h"
#include "model_fixture/ChainWriter.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/chain/rChainCollision.h"
#include "physics/chain/uCnsTinyChain.h"
#include "physics/constraint/uCnsTinyIK.h"

namespace {

using namespace nLegsWalkBench;

struct TinyChainBench {
    std::vector<uModel*> mPlain;
    std::vector<uModel*> mSolved;
    std::vector<uConstraint*> mUnits;
    rCnsTinyChain* mpChain = nullptr;
    rChainCollision* mpShapes = nullptr;
};

// The frame rate the chains step at, on a main system of the benchmark's
// own while it runs when none exists.
TestedMainPtr setFrameRate() {
    TestedMainPtr own = sMain::getInstance() == nullptr ? makeTestedMain() : nullptr;
    sMain::getInstance()->mFps = 30.0f;
    sMain::getInstance()->mDeltaTime = 1.0f;
    return own;
}

// The fixture's group bits are the unit's.
static_assert(nModelFixture::kCtcCollideSelf == uCnsTinyChain::cChainGroup::COLLIDE_SELF &&
              nModelFixture::kCtcCollideModel == uCnsTinyChain::cChainGroup::COLLIDE_MODEL &&
              nModelFixture::kCtcForceAngle == uCnsTinyChain::cChainGroup::FORCE_ANGLE);

std::vector<uint8_t> chainFile() { return nModelFixture::ctcFile(nModelFixture::legsHipChains()); }

std::vector<uint8_t> shapeFile() {
    std::vector<nModelFixture::ChainShapeSpec> shapes;
    // Beside the hips and in front of the knees, near the chains at rest.
    const std::pair<uint16_t, std::array<float, 3>> places[] = {
        {0, {0.0f, 0.0f, 0.3f}}, {0, {0.0f, 0.0f, -0.3f}}, {2, {0.0f, 0.0f, 0.15f}}, {6, {0.0f, 0.0f, 0.15f}}};
    for (const auto& [joint, offset] : places) {
        nModelFixture::ChainShapeSpec shape;
        shape.jointNo = joint;
        shape.point0 = offset;
        shape.radius = 0.08f;
        shapes.push_back(shape);
    }
    return nModelFixture::chcFile(shapes);
}

TinyChainBench& bench() {
    static TinyChainBench state = [] {
        TinyChainBench made;
        static std::vector<uint8_t> chainBytes = chainFile();
        static std::vector<uint8_t> shapeBytes = shapeFile();
        made.mpChain = loadResource<rCnsTinyChain>(chainBytes);
        made.mpShapes = loadResource<rChainCollision>(shapeBytes);
        for (u32 i = 0; i < MODELS; ++i) {
            made.mPlain.push_back(makeWalker(i));
            uModel* solved = makeWalker(i);
            made.mUnits.push_back(makeTinyIKLeg(solved, 1));
            made.mUnits.push_back(makeTinyIKLeg(solved, 5));
            auto* chain = static_cast<uCnsTinyChain*>(uCnsTinyChain::DTI.newInstance());
            chain->setModelColRes(made.mpShapes);
            chain->attachModel(solved);
            chain->setResourceParams(made.mpChain);
            chain->relink();
            if (!chain->getChainGroup(0)->isLinked() || !chain->getChainGroup(1)->isLinked()) abort();
            made.mUnits.push_back(chain);
            made.mSolved.push_back(solved);
        }
        return made;
    }();
    return state;
}

// One frame of every constrained model: the units' moves, then the model's.
f32 walkConstrained(TinyChainBench& state) {
    f32 sum = 0.0f;
    for (u32 update = 0; update < UPDATES; ++update) {
        for (uConstraint* unit : state.mUnits) unit->move();
        for (uModel* model : state.mSolved) {
            model->move();
            sum += model->getJoint(4)->mWorldMatrix.m[3][1];
        }
    }
    return sum;
}

void BM_TinyChainLegsBaseline(benchmark::State& run) {
    TinyChainBench& state = bench();
    for (auto _ : run) benchmark::DoNotOptimize(walkModels(state.mPlain));
    run.SetItemsProcessed(s64(run.iterations()) * MODEL_UPDATES_PER_PASS);
}

void BM_TinyChainLegs(benchmark::State& run) {
    TinyChainBench& state = bench();
    const TestedMainPtr main = setFrameRate();
    // The best of several passes: a loaded machine slows single passes.
    const double baseline = bestWalk(state.mPlain, 20);
    double best = 1e30;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        const f32 sum = walkConstrained(state);
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
        if (sum != sum) abort();
    }
    run.SetItemsProcessed(s64(run.iterations()) * MODEL_UPDATES_PER_PASS);
    run.counters["ratio"] = best / baseline;
}

}  // namespace

BENCHMARK(BM_TinyChainLegsBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyChainLegs)->Unit(benchmark::kMicrosecond);
