// Drawing a soft body's target on the headless render system: which
// primitives get the soft-body inputs and which draw skinned, the inputs'
// values (stream, base-matrix block, position textures, levels), what a
// primitive's binding puts back, the target draw against the model's own,
// and the picture of a strip drawn from known simulated positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/animated/uModel.h"
#include "model/draw/ModelDrawSlots.h"
#include "model/support/ModelDrawFixture.h"
#include "model_fixture/DeformWeightMapWriter.h"
#include "physics/secondary/SoftBodyDeviceObjects.h"
#include "physics/secondary/SoftBodyShader.h"
#include "physics/secondary/rDeformWeightMap.h"
#include "physics/secondary/uSimSoftBody.h"
#include "render/device/DrawCommand.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"
#include "render/shader/ShaderObject.h"
#include "render/shader/sShader2.h"

namespace {

using nModelFixture::DwmFile;
using Skinned = uSimSoftBody::SkinnedStream;

// The two-joint arm with its primitive `copies` times, drawn in every pass;
// with `extra` its vertices carry their texels of the GPU skin update.
nModelFixture::Model armWith(u32 copies, bool extra = false) {
    nModelFixture::Model model = nModelFixture::skinnedArm(extra);
    if (extra) model.extra.offsets.assign(copies, 0);
    model.primitives[0].passMask = 0xFFFF;
    model.primitives.assign(copies, model.primitives[0]);
    model.bounds.assign(copies, model.bounds[0]);
    return model;
}

// The strip's tables for three primitives: 0 soft at offset 8, 1 soft with
// its stream past the level's, 2 beyond the tables.
DwmFile threePrimitiveMap() {
    DwmFile file = nModelFixture::softStrip(2, 2, 0);
    file.simFlags = {1, 1};
    file.offsets = {8, 0x100000};
    return file;
}

class SoftBodyDrawTest : public ModelDrawFixture {
protected:
    void TearDown() override {
        for (uSimSoftBody* body : mBodies) kxDelete(body);
        for (cResource* map : mMaps) mpManager->release(map);
        ModelDrawFixture::TearDown();
    }
    uModel* makeArm(u32 primitives, bool extra) {
        const std::string path = "model\\softarm" + std::to_string(mArmSerial++);
        rModel* model = loadModel(path.c_str(), armWith(primitives, extra));
        if (model == nullptr) return nullptr;
        auto* unit = kxNew<uModel>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(model);
        unit->setMaterial(makeMaterial(0.5f, 0.5f, 0.5f), 0);
        unit->setCacheMode(0);
        unit->move();
        return unit;
    }
    rDeformWeightMap* requestMap(const DwmFile& file) {
        const std::string name = "softbody/map" + std::to_string(mMaps.size());
        const std::filesystem::path host = std::filesystem::path(mModelRoot) / (name + ".dwm");
        std::filesystem::create_directories(host.parent_path());
        const std::vector<u8> bytes = nModelFixture::writeDwm(file);
        writeHostFile(host.string(), std::string(bytes.begin(), bytes.end()));
        const std::string resource = mModelFolder + "\\softbody\\map" + std::to_string(mMaps.size());
        auto* map = static_cast<rDeformWeightMap*>(
            mpManager->getResource(&rDeformWeightMap::DTI, resource.c_str(), sResource::OPTION_SYNC));
        EXPECT_NE(map, nullptr);
        if (map != nullptr) mMaps.push_back(map);
        return map;
    }
    // A unit set up on a fresh arm, simulating with valid positions and one
    // step taken this frame.
    uSimSoftBody* simulating(const DwmFile& file, u32 primitives, uModel** arm = nullptr, bool extra = false) {
        auto* body = kxNew<uSimSoftBody>();
        mBodies.push_back(body);
        body->setBeFlag(cUnit::BE_ALIVE);
        uModel* target = makeArm(primitives, extra);
        body->setResWeightMap(requestMap(file));
        body->attachTarget(target);
        EXPECT_TRUE(body->isSimulationReady());
        body->mSimState = 1;
        body->mSimFrame = 1;
        body->mStepNum = 1;
        if (arm != nullptr) *arm = target;
        return body;
    }
    bool softBound() const { return mDraw.getStreamLayout(1) == uSimSoftBody::LAYOUT_SOFT_BODY; }
    const f32* block() const { return static_cast<const f32*>(mDraw.getSlot(uSimSoftBody::BLOCK_BASE_MATRIX).mpValue); }
    const void* slotValue(u32 slot) const { return mDraw.getSlot(slot).mpValue; }
    // The recorded draws from item `first` on: streams 0 and 1, stream 1's
    // offset, the draw's arguments, its sort key and its program.
    std::vector<std::vector<uintptr_t>> draws(u32 first) const {
        std::vector<std::vector<uintptr_t>> out;
        for (u32 i = first; i < mDraw.getItemCount(); ++i) {
            const auto* command = static_cast<const nDraw::DrawCommand*>(mDraw.getItem(i)->mpCommand);
            const nDraw::VertexBinding* v = command->mpVertices;
            out.push_back({uintptr_t(v->mpStreams[0]), uintptr_t(v->mpStreams[1]), v->mOffsets[1], command->mArgs[0],
                           command->mArgs[1], command->mArgs[2], mDraw.getItem(i)->mKey,
                           uintptr_t(command->mpShader->mpProgram)});
        }
        return out;
    }

    std::vector<uSimSoftBody*> mBodies;
    std::vector<cResource*> mMaps;
    u32 mArmSerial = 0;
};

}  // namespace

TEST_F(SoftBodyDrawTest, OnlyMarkedPrimitivesWithValidPositionsAndAStreamInsideTheLevelDrawSoft) {
    struct Case {
        const char* name;
        std::function<void(uSimSoftBody&)> set;
        u32 primitive;
        u16 passMask;
        u32 answer;
        bool soft;
    };
    const auto none = [](uSimSoftBody&) {};
    const Case cases[] = {
        {"simulating", none, 0, 1, 1, true},
        {"no simulated frame yet", [](uSimSoftBody& b) { b.mSimFrame = 0; }, 0, 1, 0, false},
        {"stopped, restarting", [](uSimSoftBody& b) { b.stop(); }, 0, 1, 0, false},
        {"stopped, keeping the last positions",
         [](uSimSoftBody& b) {
             b.stop();
             b.mResetRestart = false;
         },
         0, 1, 1, true},
        {"state 0, keeping the last positions",
         [](uSimSoftBody& b) {
             b.mSimState = 0;
             b.mResetRestart = false;
         },
         0, 1, 1, true},
        {"stream past the level's", none, 1, 1, 1, false},
        {"primitive beyond the tables", none, 2, 1, 1, false},
        {"velocity pass without steps", [](uSimSoftBody& b) { b.mStepNum = 0; }, 0, 0x20, 0, false},
        {"velocity pass", none, 0, 0x20, 1, true},
        {"ring index out of range", [](uSimSoftBody& b) { b.mDrawRingIndex = 3; }, 0, 1, 1, false},
    };
    beginFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uModel* arm = nullptr;
        uSimSoftBody* body = simulating(threePrimitiveMap(), 3, &arm);
        c.set(*body);
        mDraw.setPassMask(c.passMask);
        // The skinned draw's stream 1 and layout, as the model's loop leaves them.
        nDraw::VertexBuffer* skin = arm->getModel()->mpVertexBuffer;
        mDraw.setStreamLayout(1, nModelDraw::LAYOUT_SKIN_TEXEL);
        mDraw.setVertexStream(1, skin, 4, 12);
        Skinned skinned;
        EXPECT_EQ(body->bindSimulatedStream(mDraw, c.primitive, uSimSoftBody::BIND_PRIMITIVE, skinned), c.answer);
        EXPECT_EQ(softBound(), c.soft);
        body->bindSimulatedStream(mDraw, c.primitive, uSimSoftBody::RESTORE_PRIMITIVE, skinned);
        EXPECT_EQ(mDraw.getStreamLayout(1), nModelDraw::LAYOUT_SKIN_TEXEL);
        EXPECT_EQ(mDraw.getCallerBinding().mpStreams[1], skin);
        EXPECT_EQ(mDraw.getCallerBinding().mOffsets[1], 12u);
    }
    // Without a weight map nothing binds.
    auto* bare = kxNew<uSimSoftBody>();
    mBodies.push_back(bare);
    Skinned skinned;
    EXPECT_EQ(bare->bindSimulatedStream(mDraw, 0, uSimSoftBody::BIND_PRIMITIVE, skinned), 0u);
}

TEST_F(SoftBodyDrawTest, ASoftPrimitiveReadsTheNewestPositionsWithTheBaseJointOrTheStoredBaseMatrix) {
    uModel* arm = nullptr;
    uSimSoftBody* body = simulating(threePrimitiveMap(), 3, &arm);
    body->BaseJointNo = 1;
    const uSimSoftBody::Level* level = body->getLevel(0);
    const rDeformWeightMap::Level* mapLevel = body->getResWeightMap()->getLevel(0);
    beginFrame();
    const auto expectBlock = [&](const KxMatrix44& m) {
        const f32* words = block();
        ASSERT_NE(words, nullptr);
        for (u32 r = 0; r < 3; ++r)
            for (u32 c = 0; c < 4; ++c) EXPECT_EQ(words[r * 4 + c], m.m[c][r]) << r << "," << c;
        EXPECT_EQ(words[13], 32.0f);
        EXPECT_EQ(words[14], 2.0f);
    };
    Skinned skinned;
    // A frame with steps: the newest ring texture and joint 1's world matrix.
    body->mDrawRingIndex = 2;
    ASSERT_EQ(body->bindSimulatedStream(mDraw, 0, uSimSoftBody::BIND_PRIMITIVE, skinned), 1u);
    EXPECT_EQ(mDraw.getCallerBinding().mpStreams[1], mapLevel->mpVertexBuffer);
    EXPECT_EQ(mDraw.getCallerBinding().mStrides[1], 8u);
    EXPECT_EQ(mDraw.getCallerBinding().mOffsets[1], 8u);
    EXPECT_EQ(slotValue(uSimSoftBody::TEXTURE_POSITIONS), level->mpRingTexture[2]);
    expectBlock(arm->getJoint(1)->mWorldMatrix);
    body->bindSimulatedStream(mDraw, 0, uSimSoftBody::RESTORE_PRIMITIVE, skinned);
    // A frame without: the draw-position texture and the stored base matrix.
    body->mStepNum = 0;
    body->mBaseMatrix.m[3][0] = 7.0f;
    body->mBaseMatrix.m[0][1] = 0.25f;
    ASSERT_EQ(body->bindSimulatedStream(mDraw, 0, uSimSoftBody::BIND_PRIMITIVE, skinned), 1u);
    EXPECT_EQ(slotValue(uSimSoftBody::TEXTURE_POSITIONS), level->mpDrawPosTexture);
    expectBlock(body->mBaseMatrix);
    body->bindSimulatedStream(mDraw, 0, uSimSoftBody::RESTORE_PRIMITIVE, skinned);
    // The velocity pass alone also gets the previous positions; a pass that
    // merely includes it does not.
    body->mStepNum = 1;
    for (const u16 pass : {u16(0x21), u16(0x20)}) {
        mDraw.setSlot(uSimSoftBody::TEXTURE_PREVIOUS_POSITIONS, nullptr, 0);
        mDraw.setPassMask(pass);
        ASSERT_EQ(body->bindSimulatedStream(mDraw, 0, uSimSoftBody::BIND_PRIMITIVE, skinned), 1u);
        EXPECT_EQ(slotValue(uSimSoftBody::TEXTURE_PREVIOUS_POSITIONS),
                  pass == 0x20 ? level->mpRingTexture[level->mRingIndex[0]] : nullptr);
        body->bindSimulatedStream(mDraw, 0, uSimSoftBody::RESTORE_PRIMITIVE, skinned);
    }
}

TEST_F(SoftBodyDrawTest, TheDrawLevelPicksTheWeightMapLevelUnderLODAndAnEmptyLevelDrawsSkinned) {
    DwmFile file = threePrimitiveMap();
    file.levelCount = 3;
    file.levels.push_back(nModelFixture::softStripLevel(1, 0.2f, 32));
    file.levels.push_back(nModelFixture::softStripLevel(3, 0.2f, 32));
    uSimSoftBody* body = simulating(file, 3);
    beginFrame();
    struct Case {
        bool useLOD;
        u32 drawLevel;
        f32 rows;
    };
    for (const Case c : {Case{true, 1, 2}, Case{true, 2, 1}, Case{true, 4, 3}, Case{true, 8, 3}, Case{false, 4, 2}}) {
        SCOPED_TRACE(testing::Message() << c.useLOD << " " << c.drawLevel);
        body->mUseLOD = c.useLOD;
        body->mDrawLevel = c.drawLevel;
        Skinned skinned;
        ASSERT_EQ(body->bindSimulatedStream(mDraw, 0, uSimSoftBody::BIND_PRIMITIVE, skinned), 1u);
        ASSERT_TRUE(softBound());
        EXPECT_EQ(block()[14], c.rows);
        body->bindSimulatedStream(mDraw, 0, uSimSoftBody::RESTORE_PRIMITIVE, skinned);
    }
    // A third level stored without rows or stream is not simulated.
    file.levels.back() = nModelFixture::DwmLevel{};
    uSimSoftBody* partial = simulating(file, 3);
    partial->mDrawLevel = 4;
    Skinned skinned;
    EXPECT_EQ(partial->bindSimulatedStream(mDraw, 0, uSimSoftBody::BIND_PRIMITIVE, skinned), 1u);
    EXPECT_FALSE(softBound());
    partial->mDrawLevel = 2;
    EXPECT_EQ(partial->bindSimulatedStream(mDraw, 0, uSimSoftBody::BIND_PRIMITIVE, skinned), 1u);
    EXPECT_TRUE(softBound());
    partial->bindSimulatedStream(mDraw, 0, uSimSoftBody::RESTORE_PRIMITIVE, skinned);
    // A map of one level draws it at every distance.
    uSimSoftBody* single = simulating(threePrimitiveMap(), 3);
    single->mDrawLevel = 4;
    EXPECT_EQ(single->bindSimulatedStream(mDraw, 0, uSimSoftBody::BIND_PRIMITIVE, skinned), 1u);
    EXPECT_TRUE(softBound());
    EXPECT_EQ(block()[14], 2.0f);
}

TEST_F(SoftBodyDrawTest, TheTargetDrawsAsTheModelWhenSkinnedAndNotAtAllWhenTransparent) {
    uModel* arm = nullptr;
    uSimSoftBody* body = simulating(threePrimitiveMap(), 3, &arm, true);
    body->mSimFrame = 0;
    beginFrame();
    u32 first = mDraw.getItemCount();
    arm->draw(mDraw);
    const auto own = draws(first);
    ASSERT_EQ(own.size(), 3u);
    // The skinned draws read the texel stream, which a soft primitive before them must not take.
    ASSERT_NE(own[1][1], 0u);
    first = mDraw.getItemCount();
    body->drawTarget(mDraw);
    EXPECT_EQ(draws(first), own);
    // With valid positions only primitive 0 reads the level's stream, through
    // the soft-body program; the others draw as before, and the bindings end
    // with the draw.
    body->mSimFrame = 1;
    first = mDraw.getItemCount();
    body->drawTarget(mDraw);
    const auto soft = draws(first);
    ASSERT_EQ(soft.size(), 3u);
    EXPECT_EQ(soft[0][1], uintptr_t(body->getResWeightMap()->getLevel(0)->mpVertexBuffer));
    EXPECT_EQ(soft[0][2], 8u);
    EXPECT_EQ(soft[1], own[1]);
    EXPECT_EQ(soft[2], own[2]);
    EXPECT_FALSE(softBound());
    EXPECT_EQ(mDraw.getCallerBinding().mpStreams[1], nullptr);
    EXPECT_EQ(body->mDrawLevel, 1u);
    first = mDraw.getItemCount();
    arm->mTransparency = 0.0f;
    body->drawTarget(mDraw);
    EXPECT_EQ(mDraw.getItemCount(), first);
}

namespace {

// Row vector p x M.
std::array<f32, 4> timesMatrix(const std::array<f32, 4>& p, const KxMatrix44& m) {
    std::array<f32, 4> out{};
    for (u32 j = 0; j < 4; ++j)
        for (u32 i = 0; i < 4; ++i) out[j] += p[i] * m.m[i][j];
    return out;
}

using Corners = std::array<std::array<f32, 2>, 4>;

// A scene, from which models made while it lives take their joint palettes.
using ScenePtr = std::unique_ptr<sScene, void (*)(sScene*)>;
ScenePtr makeScene() {
    return ScenePtr(kxNew<sScene>(), [](sScene* made) { kxDelete(made); });
}

// Pixels whose red is not the clear colour's.
u32 litPixels(const std::vector<u8>& picture) {
    u32 count = 0;
    for (size_t i = 0; i < picture.size(); i += 4) count += picture[i] != 64;
    return count;
}

// A test pass's positions in ring texture `slot` of the unit's first level:
// the arm's two quads (vertices 0-3 and 4-7, texels 0-7 of row 0) at z = 0.
void fillRing(uSimSoftBody& body, u32 slot, const Corners (&quads)[2]) {
    std::vector<f32> texels(uSimSoftBody::TEXTURE_WIDTH * 2 * 4, 0.0f);
    for (u32 v = 0; v < 8; ++v) {
        texels[v * 4 + 0] = quads[v / 4][v % 4][0];
        texels[v * 4 + 1] = quads[v / 4][v % 4][1];
        texels[v * 4 + 3] = 1.0f;
    }
    uSimSoftBody::Level& level = body.mpLevel[0];
    nSoftBody::releaseAndClear(level.mpRingTexture[slot]);
    level.mpRingTexture[slot] = nSoftBody::makeTexture(uSimSoftBody::TEXTURE_WIDTH, 2, uSimSoftBody::FORMAT_FLOAT4, 0,
                                                       texels.data());
    ASSERT_NE(level.mpRingTexture[slot], nullptr);
}

// The fixture's camera: at (0, 0, 5) looking down -z, a quarter turn of view.
KxMatrix44 fixtureViewProjection() {
    KxMatrix44 view, projection;
    view.setLookAtRH({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    projection.setPerspectiveFovRH(0.1f, 100.0f, 3.14159265f / 2.0f, 1.0f);
    return view * projection;
}

struct PixelBox {
    s32 left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    void add(s32 x, s32 y) {
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
};

}  // namespace

TEST_F(SoftBodyDrawTest, TheSoftStripDrawsWhereTheProjectionOfItsSimulatedPositionsPutsIt) {
    // The arm takes its joint palette from the scene when it gets its model.
    const ScenePtr scene = makeScene();
    ASSERT_NE(scene, nullptr);
    DwmFile file = nModelFixture::softStrip(2, 1, 0);
    uModel* arm = nullptr;
    uSimSoftBody* body = simulating(file, 1, &arm);
    // Positions in the newest ring texture: the two quads moved apart, one
    // to the upper left and one to the lower right.
    const Corners corners[2] = {
        {{{-1.5f, 0.25f}, {-0.5f, 0.25f}, {-1.5f, 1.25f}, {-0.5f, 1.25f}}},
        {{{0.5f, -1.5f}, {1.75f, -1.5f}, {0.5f, -0.5f}, {1.75f, -0.5f}}},
    };
    fillRing(*body, 1, corners);
    if (HasFatalFailure()) return;
    body->mDrawRingIndex = 1;
    beginFrame();
    body->drawTarget(mDraw);
    const std::vector<u8> picture = endFrame();
    // The CPU's projection of each quad under the fixture's camera.
    const KxMatrix44 viewProjection = fixtureViewProjection();
    for (u32 quad = 0; quad < 2; ++quad) {
        SCOPED_TRACE(quad);
        f32 xs[2] = {1e9f, -1e9f}, ys[2] = {1e9f, -1e9f};
        for (const auto& c : corners[quad]) {
            const std::array<f32, 4> clip = timesMatrix({c[0], c[1], 0.0f, 1.0f}, viewProjection);
            const f32 x = (clip[0] / clip[3] * 0.5f + 0.5f) * kSize;
            const f32 y = (0.5f - clip[1] / clip[3] * 0.5f) * kSize;
            xs[0] = std::min(xs[0], x), xs[1] = std::max(xs[1], x);
            ys[0] = std::min(ys[0], y), ys[1] = std::max(ys[1], y);
        }
        // The drawn pixels in this quad's half of the picture.
        PixelBox drawn;
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = quad == 0 ? 0 : kSize / 2; x < (quad == 0 ? kSize / 2 : kSize); ++x) {
                if (pixel(picture, x, y, 0) != u32(kClear * 255.0f + 0.5f)) drawn.add(s32(x), s32(y));
            }
        }
        ASSERT_GE(drawn.right, 0) << "nothing drawn";
        EXPECT_NEAR(drawn.left, xs[0], 1.0f);
        EXPECT_NEAR(drawn.right + 1, xs[1], 1.0f);
        EXPECT_NEAR(drawn.top, ys[0], 1.0f);
        EXPECT_NEAR(drawn.bottom + 1, ys[1], 1.0f);
    }
    // Before the first simulated frame the picture is the model's own.
    body->mSimFrame = 0;
    beginFrame();
    body->drawTarget(mDraw);
    const std::vector<u8> skinned = endFrame();
    beginFrame();
    arm->draw(mDraw);
    EXPECT_EQ(skinned, endFrame());
    EXPECT_NE(skinned, picture);
    EXPECT_GT(litPixels(skinned), 0u) << "the skinned arm is drawn";
}

TEST_F(SoftBodyDrawTest, ThePackageHoldsTheSoftBodyShaderWithItsTechniquesAndBlocksBesideTheSkinUpdateBlock) {
    const sShader2* shader = sShader2::getInstance();
    ASSERT_NE(shader, nullptr);
    const auto kindOf = [&](u32 slot) {
        const nShader::Object* object = shader->getObject(slot);
        return object != nullptr ? object->getKind() : 99u;
    };
    // The draw layer resolves a shader hash at its low 12 bits.
    const u32 slot = nSoftBodyShader::SHADER & 0xFFF;
    EXPECT_EQ(shader->getIdentity(slot), nSoftBodyShader::SHADER);
    ASSERT_EQ(kindOf(slot), u32{nShader::KIND_TECHNIQUE});
    const auto* technique = static_cast<const nShader::Technique*>(shader->getObject(slot));
    ASSERT_EQ(technique->getPassCount(), nSoftBodyShader::TECHNIQUE_COUNT);
    for (u32 index = 0; index < nSoftBodyShader::TECHNIQUE_COUNT; ++index) {
        SCOPED_TRACE(index);
        for (u32 stage = 0; stage < 2; ++stage) {
            const u32 function = technique->getPasses()[index].mStages[stage];
            EXPECT_EQ(kindOf(function & 0xFFF), u32{nShader::KIND_FUNCTION});
            EXPECT_EQ(shader->getIdentity(function & 0xFFF), function);
        }
    }
    // Every simulation pass has a pixel work of its own.
    const u32 passes[] = {nSoftBodyShader::TECH_TARGET_POSE, nSoftBodyShader::TECH_INTERPOLATE,
                          nSoftBodyShader::TECH_RESOLVE,     nSoftBodyShader::TECH_RING_INIT,
                          nSoftBodyShader::TECH_RELAX,       nSoftBodyShader::TECH_IMAGE_COLLIDE,
                          nSoftBodyShader::TECH_COLLIDE,     nSoftBodyShader::TECH_INTEGRATE};
    std::vector<u32> pixels;
    for (const u32 pass : passes) pixels.push_back(technique->getPasses()[pass].mStages[1]);
    std::sort(pixels.begin(), pixels.end());
    EXPECT_EQ(std::unique(pixels.begin(), pixels.end()), pixels.end());
    for (const nSoftBodyShader::Block& block : nSoftBodyShader::BLOCKS) {
        SCOPED_TRACE(block.mpName);
        EXPECT_EQ(shader->findObjectByName(block.mpName) & 0xFFF, block.mSlot);
        ASSERT_EQ(kindOf(block.mSlot), u32{nShader::KIND_CONSTANT_BUFFER});
        EXPECT_EQ(static_cast<const nShader::ConstantBuffer*>(shader->getObject(block.mSlot))->mSize, block.mWords);
        EXPECT_NE(shader->getConstantBuffer(block.mSlot), nullptr);
    }
    ASSERT_EQ(kindOf(nSoftBodyShader::LAYOUT_QUAD_SLOT), u32{nShader::KIND_INPUT_LAYOUT});
    const auto* quad = static_cast<const nShader::InputLayout*>(shader->getObject(nSoftBodyShader::LAYOUT_QUAD_SLOT));
    ASSERT_EQ(quad->mElementNum, 1u);
    EXPECT_STREQ(quad->getElements()[0].mpName, "Position");
    // The skin update's size block moved aside and keeps its size.
    ASSERT_EQ(kindOf(nModelDraw::BLOCK_SKIN_UPDATE_SIZE), u32{nShader::KIND_CONSTANT_BUFFER});
    EXPECT_GE(static_cast<const nShader::ConstantBuffer*>(shader->getObject(nModelDraw::BLOCK_SKIN_UPDATE_SIZE))->mSize,
              nModelDraw::SKIN_UPDATE_SIZE_WORDS);
}

// The velocity pass into a 10-bit velocity map under a still camera: the
// strip's left quad moved 0.4 to the right since the step before and its
// right quad 0.4 down, so (5 from the camera, a quarter turn of view) each
// moved 0.08 in clip space, 0.04 in texture coordinates; the map holds
// that where each quad is drawn now and no motion elsewhere.
TEST_F(SoftBodyDrawTest, ASoftPrimitiveDrawsTheMotionOfItsSimulatedPositionsIntoTheVelocityMap) {
    uSimSoftBody* body = simulating(nModelFixture::softStrip(2, 1, 0), 1);
    const Corners now[2] = {
        {{{-1.5f, 0.25f}, {-0.5f, 0.25f}, {-1.5f, 1.25f}, {-0.5f, 1.25f}}},
        {{{0.5f, -1.5f}, {1.75f, -1.5f}, {0.5f, -0.5f}, {1.75f, -0.5f}}},
    };
    Corners before[2];
    for (u32 v = 0; v < 4; ++v) {
        before[0][v] = {now[0][v][0] - 0.4f, now[0][v][1]};
        before[1][v] = {now[1][v][0], now[1][v][1] + 0.4f};
    }
    body->mDrawRingIndex = 1;
    fillRing(*body, 1, now);
    fillRing(*body, body->getLevel(0)->mRingIndex[0], before);
    if (HasFatalFailure()) return;
    nDraw::Texture* map = nDraw::allocate<nDraw::Texture>(kSize, kSize, 1u, 1u, 6u, 2u, 0u,
                                                          static_cast<nDraw::Texture*>(nullptr),
                                                          static_cast<const void*>(nullptr));
    ASSERT_NE(map, nullptr);
    beginVelocityFrame(map);
    const u32 first = mDraw.getItemCount();
    body->drawTarget(mDraw);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the soft velocity program is found";
    EXPECT_EQ(mDraw.getItemCount() - first, 1u);
    endFrame();
    const std::vector<u8> texels = readBack(map->getHandle(), 0, kSize * 4, kSize);
    map->release();
    ASSERT_EQ(texels.size(), size_t(kSize) * kSize * 4);
    const KxMatrix44 viewProjection = fixtureViewProjection();
    const f32 expected[2][2] = {{0.04f, 0.0f}, {0.0f, 0.04f}};
    for (u32 quad = 0; quad < 2; ++quad) {
        SCOPED_TRACE(quad);
        // The projection of the quad's centre now.
        const f32 cx = (now[quad][0][0] + now[quad][3][0]) * 0.5f, cy = (now[quad][0][1] + now[quad][3][1]) * 0.5f;
        const std::array<f32, 4> clip = timesMatrix({cx, cy, 0.0f, 1.0f}, viewProjection);
        const u32 x = u32((clip[0] / clip[3] * 0.5f + 0.5f) * kSize);
        const u32 y = u32((0.5f - clip[1] / clip[3] * 0.5f) * kSize);
        EXPECT_NEAR(velocityAt(texels, x, y, 0), expected[quad][0], 1e-3f) << x << "," << y;
        EXPECT_NEAR(velocityAt(texels, x, y, 1), expected[quad][1], 1e-3f) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{2u, 2u}, std::pair{32u, 32u}, std::pair{60u, 60u}}) {
        EXPECT_NEAR(velocityAt(texels, x, y, 0), 0.0f, 1e-3f) << x << "," << y;
        EXPECT_NEAR(velocityAt(texels, x, y, 1), 0.0f, 1e-3f) << x << "," << y;
    }
}

// A scene's main pass copies every depth-writing draw into its depth
// prepass (scene target 3), whose dummy colour target writes no encoding:
// the soft strip's copy finds its program there and writes the strip's
// depth where its simulated positions put it, and nowhere else.
TEST_F(SoftBodyDrawTest, TheSoftStripsCopyIntoTheScenesDepthPrepassFindsItsProgramAndWritesItsDepth) {
    uSimSoftBody* body = simulating(nModelFixture::softStrip(2, 1, 0), 1);
    const Corners corners[2] = {
        {{{-1.5f, 0.25f}, {-0.5f, 0.25f}, {-1.5f, 1.25f}, {-0.5f, 1.25f}}},
        {{{0.5f, -1.5f}, {1.75f, -1.5f}, {0.5f, -0.5f}, {1.75f, -0.5f}}},
    };
    fillRing(*body, 1, corners);
    if (HasFatalFailure()) return;
    body->mDrawRingIndex = 1;
    constexpr u32 kNoEncodingFlags = 0xD00000;
    nDraw::Texture* dummy = nDraw::allocate<nDraw::Texture>(kSize, kSize, 1u, 1u, 7u, u32(nDraw::kUsageRenderTarget),
                                                            kNoEncodingFlags, static_cast<nDraw::Texture*>(nullptr),
                                                            static_cast<const void*>(nullptr));
    nDraw::Texture* depth = nDraw::allocate<nDraw::Texture>(kSize, kSize, 1u, 1u, 15u, u32(nDraw::kUsageDepthStencil), 0u,
                                                            static_cast<nDraw::Texture*>(nullptr),
                                                            static_cast<const void*>(nullptr));
    ASSERT_NE(dummy, nullptr);
    ASSERT_NE(depth, nullptr);
    nDraw::Scene scene;
    scene.mColorTargets[12][0] = mpTarget;
    scene.mDepthTargets[12] = mpDepth;
    scene.mColorTargets[3][0] = dummy;
    scene.mDepthTargets[3] = depth;
    beginFrame();
    const f32 clear[4] = {};
    mDraw.setRenderTarget(dummy->getRenderTargetView(0), depth->getDepthStencilView(0), 0);
    mDraw.clear(0x31, clear, 1.0f, 0);
    mDraw.setScene(&scene);
    mDraw.setSceneTarget(12, true);
    const u32 first = mDraw.getItemCount();
    body->drawTarget(mDraw);
    // A copy without a program is dropped.
    std::vector<const nDraw::DrawCommand*> copies;
    for (u32 i = first; i < mDraw.getItemCount(); ++i) {
        const nDraw::SortItem* item = mDraw.getItem(i);
        if (item->mKey >> 27 == 3) copies.push_back(static_cast<const nDraw::DrawCommand*>(item->mpCommand));
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->mpVertices->mpStreams[1], body->getResWeightMap()->getLevel(0)->mpVertexBuffer);
    mDraw.setScene(nullptr);
    endFrame();
    // The staging copy keeps GL's packing: the depth in bits 8-31.
    const std::vector<u8> texels = readBack(depth->getDepthStencil(), 0, kSize * 4, kSize);
    dummy->release();
    depth->release();
    ASSERT_EQ(texels.size(), size_t(kSize) * kSize * 4);
    const auto depthAt = [&](u32 x, u32 y) {
        u32 word;
        std::memcpy(&word, &texels[(size_t(y) * kSize + x) * 4], 4);
        return word >> 8;
    };
    const u32 far = depthAt(2, 2);
    const KxMatrix44 viewProjection = fixtureViewProjection();
    for (u32 quad = 0; quad < 2; ++quad) {
        SCOPED_TRACE(quad);
        const f32 cx = (corners[quad][0][0] + corners[quad][3][0]) * 0.5f;
        const f32 cy = (corners[quad][0][1] + corners[quad][3][1]) * 0.5f;
        const std::array<f32, 4> clip = timesMatrix({cx, cy, 0.0f, 1.0f}, viewProjection);
        const u32 x = u32((clip[0] / clip[3] * 0.5f + 0.5f) * kSize);
        const u32 y = u32((0.5f - clip[1] / clip[3] * 0.5f) * kSize);
        EXPECT_LT(depthAt(x, y), far) << x << "," << y;
    }
    EXPECT_EQ(depthAt(32, 32), far);
    EXPECT_EQ(depthAt(60, 60), far);
}

// The skin-update viewport: the target's GPU skin update runs through
// drawTarget as through the model's own draw, so after the forearm bends
// the skinned target draws the bent arm, pixel for pixel the model's.
TEST_F(SoftBodyDrawTest, TheSkinUpdateViewportUpdatesTheTargetSoItsSkinnedDrawIsTheModelsAfterAPoseChange) {
    // The arms take their joint palettes from the scene.
    const ScenePtr scene = makeScene();
    ASSERT_NE(scene, nullptr);
    uModel* arm = nullptr;
    uSimSoftBody* body = simulating(nModelFixture::softStrip(2, 1, 0), 1, &arm, true);
    body->mSimFrame = 0;
    uModel* own = makeArm(1, true);
    for (uModel* unit : {arm, own}) {
        unit->mIsRCNEnable = true;
        ASSERT_TRUE(unit->hasSkinTargets());
    }
    const auto updatedFrame = [&](const std::function<void()>& draw) {
        beginFrame(nModelDraw::VIEWPORT_SKIN_UPDATE);
        draw();
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the update programs are found";
        endFrame();
        beginFrame();
        draw();
        return endFrame();
    };
    const auto throughTarget = [&] { body->drawTarget(mDraw); };
    const std::vector<u8> rest = updatedFrame(throughTarget);
    // The forearm turns a quarter about z at the elbow.
    for (uModel* unit : {arm, own}) {
        KxMatrix44& m = unit->getJoint(1)->mWorldMatrix;
        for (u32 c = 0; c < 3; ++c) {
            const f32 x = m.m[0][c];
            m.m[0][c] = m.m[1][c];
            m.m[1][c] = -x;
        }
    }
    const std::vector<u8> bent = updatedFrame(throughTarget);
    EXPECT_GT(litPixels(bent), 0u);
    EXPECT_NE(bent, rest);
    EXPECT_EQ(bent, updatedFrame([&] { own->draw(mDraw); }));
}
