// Whole physics steps of box piles (1,000 and 4,000 bodies on a floor mesh)
// with one worker and with four; the four-worker run also times the same
// scene on one worker, counter "ratio" = 4-worker / 1-worker step time. And
// the 10-box stack stepped 600 times here and in Bullet (Debian's
// libbullet-dev), counter "ratio" = this engine's time / Bullet's.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchHeaps.h"
#include "physics/rigid/PhysicsSceneRunner.h"

namespace {

constexpr f32 kPileHalf = 10.0f;
constexpr u32 kPileColumnHeight = 4;
constexpr f32 kStackHalf = 50.0f;
constexpr u32 kStackHeight = 10;
constexpr u32 kStackSteps = 600;

template <class Run>
f64 stepBenchNanoseconds(Run run, u32 repeats) {
    const auto start = std::chrono::steady_clock::now();
    for (u32 r = 0; r < repeats; ++r) run();
    return std::chrono::duration<f64, std::nano>(std::chrono::steady_clock::now() - start).count() / repeats;
}

// Columns of four boxes on a square grid, kept awake (no rest watch), so
// that every step does the same work.
std::unique_ptr<PhysicsSceneRunner> makeBoxPile(u32 bodies, u32 processors, const nModelFixture::SbcMesh& floor) {
    nPhysics::System::InitParam param;
    param.mBodyMax = 4096;
    param.mPairMax = 32000;
    auto scene = std::make_unique<PhysicsSceneRunner>(processors, param, &floor);
    const u32 columns = (bodies + kPileColumnHeight - 1) / kPileColumnHeight;
    u32 side = 1;
    while (side * side < columns) ++side;
    for (u32 i = 0; i < bodies; ++i) {
        const u32 column = i / kPileColumnHeight, level = i % kPileColumnHeight;
        const KxVector4 at{(f32(column % side) - 0.5f * f32(side)) * 3.5f * kPileHalf,
                           kPileHalf - 0.05f + f32(level) * (2.0f * kPileHalf - 0.05f),
                           (f32(column / side) - 0.5f * f32(side)) * 3.5f * kPileHalf, 0.0f};
        nPhysics::RigidBody& box = scene->addBox(at, kPileHalf, 2.0f);
        box.mpFlags->mFlags |= nPhysics::nBodyFlag::NO_DAMPING;
    }
    scene->frames(30);
    return scene;
}

void BM_PhysicsStep(benchmark::State& state) {
    kxBenchSetUpHeaps();
    const u32 bodies = u32(state.range(0));
    const u32 workers = u32(state.range(1));
    const nModelFixture::SbcMesh floor = physicsFloorMesh(16, 100.0f);
    std::unique_ptr<PhysicsSceneRunner> scene = makeBoxPile(bodies, workers == 1 ? 1 : 6, floor);
    nPhysics::System& system = scene->system();
    if (system.workersInUse() != workers) {
        state.SkipWithError("not as many workers as asked");
        return;
    }
    for (auto _ : state) system.step();
    state.counters["pairs"] = f64(system.persistentPairNum());
    state.counters["workers"] = f64(workers);
    if (workers == 1) return;
    f64 parallel = 1e30, single = 1e30;
    for (int round = 0; round < 3; ++round) {
        system.setWorkersInUse(workers);
        parallel = std::min(parallel, stepBenchNanoseconds([&] { system.step(); }, 10));
        system.setWorkersInUse(1);
        single = std::min(single, stepBenchNanoseconds([&] { system.step(); }, 10));
    }
    system.setWorkersInUse(workers);
    state.counters["ratio"] = parallel / single;
}
BENCHMARK(BM_PhysicsStep)
    ->Args({1000, 1})
    ->Args({1000, 4})
    ->Args({4000, 1})
    ->Args({4000, 4})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

// The stack in Bullet: the same boxes, masses and gravity on a static floor box.
struct BulletStack {
    btDefaultCollisionConfiguration mConfiguration;
    btCollisionDispatcher mDispatcher{&mConfiguration};
    btDbvtBroadphase mBroadphase;
    btSequentialImpulseConstraintSolver mSolver;
    btDiscreteDynamicsWorld mWorld{&mDispatcher, &mBroadphase, &mSolver, &mConfiguration};
    btBoxShape mFloorShape{btVector3(400.0f, 50.0f, 400.0f)};
    btBoxShape mBoxShape{btVector3(kStackHalf, kStackHalf, kStackHalf)};
    std::vector<std::unique_ptr<btDefaultMotionState>> mStates;
    std::vector<std::unique_ptr<btRigidBody>> mBodies;

    BulletStack() {
        mWorld.setGravity(btVector3(0.0f, -980.0f, 0.0f));
        add(mFloorShape, 0.0f, btVector3(0.0f, -50.0f, 0.0f));
        btVector3 inertia;
        mBoxShape.calculateLocalInertia(10.0f, inertia);
        for (u32 i = 0; i < kStackHeight; ++i) {
            add(mBoxShape, 10.0f, btVector3(0.0f, kStackHalf - 0.1f + f32(i) * (2.0f * kStackHalf - 0.1f), 0.0f),
                inertia);
        }
    }
    ~BulletStack() {
        for (std::unique_ptr<btRigidBody>& body : mBodies) mWorld.removeRigidBody(body.get());
    }
    void add(btCollisionShape& shape, f32 mass, const btVector3& at, const btVector3& inertia = btVector3(0, 0, 0)) {
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(at);
        mStates.push_back(std::make_unique<btDefaultMotionState>(pose));
        mBodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, mStates.back().get(), &shape, inertia)));
        mWorld.addRigidBody(mBodies.back().get());
    }
    void step() { mWorld.stepSimulation(1.0f / 60.0f, 0); }
};

f64 ownStackNanoseconds(const nModelFixture::SbcMesh& floor) {
    PhysicsSceneRunner scene(1, {}, &floor);
    for (u32 i = 0; i < kStackHeight; ++i) {
        scene.addBox({0.0f, kStackHalf - 0.1f + f32(i) * (2.0f * kStackHalf - 0.1f), 0.0f, 0.0f}, kStackHalf, 10.0f);
    }
    scene.frame();
    return stepBenchNanoseconds([&] { scene.system().step(); }, kStackSteps);
}

f64 bulletStackNanoseconds() {
    BulletStack stack;
    return stepBenchNanoseconds([&] { stack.step(); }, kStackSteps);
}

void BM_PhysicsBoxStackAgainstBullet(benchmark::State& state) {
    kxBenchSetUpHeaps();
    const nModelFixture::SbcMesh floor = physicsFloorMesh(8, 100.0f);
    for (auto _ : state) benchmark::DoNotOptimize(ownStackNanoseconds(floor));
    f64 own = 1e30, bullet = 1e30;
    for (int round = 0; round < 3; ++round) {
        own = std::min(own, ownStackNanoseconds(floor));
        bullet = std::min(bullet, bulletStackNanoseconds());
    }
    state.counters["own_step_us"] = own / 1000.0;
    state.counters["bullet_step_us"] = bullet / 1000.0;
    state.counters["ratio"] = own / bullet;
}
BENCHMARK(BM_PhysicsBoxStackAgainstBullet)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
