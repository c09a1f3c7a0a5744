// The sway of a model: its properties and counted references, the streams,
// switches and constants of one primitive's records, the depth bias, the
// model-wide set-up and the view frame.
#include "physics/secondary/cSwingModel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/property/KxPropertyList.h"
#include "physics/secondary/SwingSlots.h"
#include "physics/secondary/SwingTestSupport.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/texture/rTexture.h"

namespace {

using nModelFixture::SwingFile;
using nModelFixture::SwingRecord;

SwingFile swingFileOf(std::vector<SwingRecord> records, u32 vertexBytes, bool extended = false) {
    SwingFile file;
    file.records = std::move(records);
    file.vertexBytes.assign(vertexBytes, 0);
    file.extended = extended ? 1 : 0;
    file.frequency = 0.5f;
    return file;
}

class SwingModelTest : public SwingDrawTest {
protected:
    void SetUp() override {
        SwingDrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        directionalWind(2.0f, 4.0f);
        mpScene->update();
        beginFrame();
    }
    // The draw of primitive `primitive` (of `vertices` vertices) as the
    // swing models' loops make it.
    void drawPrimitive(cSwingModel& swing, u32 primitive, u32 vertices = 2) {
        cSwingModel::StreamState state;
        swing.getStreamState(state);
        cSwingModel::selectPrimitive(state, primitive, vertices);
        swing.bindStreams(mDraw, state);
        swing.setupPrimitive(mDraw, mBox, state);
    }
    const nDraw::VertexBinding& streams() const { return mDraw.getCallerBinding(); }
    u32 format(u32 number) const { return mDraw.identityOf(number); }

    const sScene::Box mBox{{-1, -1, -1, 0}, {1, 1, 1, 0}};
};

TEST_F(SwingModelTest, PropertiesFollowTheSwingsAndReferencesAreCounted) {
    cSwingModel swing;
    EXPECT_EQ(swing.mShadowDepthBias, 1000.0f);
    KxPropertyList list;
    swing.buildPropertyList(list);
    const char* names[] = {"mWindMask", "mWindGroup", "mFrequencyFactor", "mWeight",
                           "mpSwing", "mpAfterSwing", "mShadowDepthBias", "mpDepthBiasTexture"};
    ASSERT_EQ(list.count(), 8u);
    for (u32 i = 0; i < 8; ++i) EXPECT_STREQ(list.get(i)->mName, names[i]);
    rSwingData* data = loadSwing("counted", swingFileOf({{{1, 0, 0}, 0, {0, 0, 1}, 16, 0}}, 32));
    ASSERT_NE(data, nullptr);
    const s32 before = data->getRefCount();
    EXPECT_EQ(swing.getFrequency(), 1.0f) << "mFrequencyFactor without swing data";
    swing.setSwing(data);
    swing.setSwing(data);
    EXPECT_EQ(data->getRefCount(), before + 1) << "the same resource twice keeps one reference";
    EXPECT_EQ(swing.getFrequency(), 0.5f) << "the swing data's frequency";
    swing.setAfterSwing(data);
    EXPECT_EQ(data->getRefCount(), before + 2);
    swing.setSwing(nullptr);
    EXPECT_EQ(data->getRefCount(), before + 1);
    {
        cSwingModel held;
        held.setSwing(data);
        EXPECT_EQ(data->getRefCount(), before + 2);
    }
    EXPECT_EQ(data->getRefCount(), before + 1) << "released by the destructor";
    swing.setAfterSwing(nullptr);
}

TEST_F(SwingModelTest, RecordsBindTheirStreamsSwitchesAndConstants) {
    const SwingRecord moving{{1, 2, 3}, 16, {4, 5, 6}, 16, rSwingData::Record::FLAG_SHADING};
    const SwingRecord still{{1, 2, 3}, 16, {4, 5, 6}, 16, rSwingData::Record::FLAG_NO_WIND};
    const SwingRecord none{{9, 9, 9}, 0, {9, 9, 9}, 0, 0};
    const SwingRecord after{{7, 8, 9}, 24, {10, 11, 12}, 24, 0};
    struct Case {
        const char* what;
        std::vector<SwingRecord> swing;
        std::vector<SwingRecord> after;  // empty: no after-swing data
        bool afterExtended;
        u32 streamsValue;
        u32 format1, format2;  // 0: unbound
        bool winds;
        u32 block;  // 0: none written
        std::vector<f32> vectors;
    };
    const Case cases[] = {
        {"one source", {moving}, {}, false, nSwingSlots::STREAMS_ONE, 10, 0, true, nSwingSlots::BLOCK_ONE_SOURCE, {1, 2, 3, 4, 5, 6}},
        {"no wind keeps streams and constants", {still}, {}, false, nSwingSlots::STREAMS_ONE, 10, 0, false, nSwingSlots::BLOCK_ONE_SOURCE,
         {1, 2, 3, 4, 5, 6}},
        {"stride 0 with an after-swing record", {none}, {after}, false, nSwingSlots::STREAMS_ONE, 10, 0, true,
         nSwingSlots::BLOCK_ONE_SOURCE, {7, 8, 9, 10, 11, 12}},
        {"... whose data is extended", {none}, {after}, true, nSwingSlots::STREAMS_ONE, 12, 0, true, nSwingSlots::BLOCK_ONE_SOURCE,
         {7, 8, 9, 10, 11, 12}},
        {"two sources", {moving}, {after}, false, nSwingSlots::STREAMS_TWO, 10, 11, true, nSwingSlots::BLOCK_TWO_SOURCES,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"two sources, the second extended", {moving}, {after}, true, nSwingSlots::STREAMS_TWO, 10, 13, true,
         nSwingSlots::BLOCK_TWO_SOURCES, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"no stride anywhere", {none}, {none}, false, nSwingSlots::STREAMS_NONE, 0, 0, false, 0, {}},
    };
    u32 serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cSwingModel swing;
        swing.setSwing(loadSwing("records" + std::to_string(serial++), swingFileOf(c.swing, 64)));
        if (!c.after.empty()) {
            swing.setAfterSwing(loadSwing("records" + std::to_string(serial++), swingFileOf(c.after, 96, c.afterExtended)));
        }
        // Start from bound streams and a fresh wind switch.
        mDraw.setVertexStream(1, swing.getSwingData()->getVertexBuffer(), 4, 4);
        mDraw.setVertexStream(2, swing.getSwingData()->getVertexBuffer(), 4, 4);
        mDraw.setStreamLayout(2, 77);
        mDraw.resetSlot(nSwingSlots::BLOCK_ONE_SOURCE);
        mDraw.resetSlot(nSwingSlots::BLOCK_TWO_SOURCES);
        cSwing().setupWinds(mDraw, mBox, 8);
        drawPrimitive(swing, 0);
        EXPECT_TRUE(holds(nSwingSlots::STREAMS, c.streamsValue));
        EXPECT_EQ(mDraw.getStreamLayout(1), c.format1 != 0 ? format(c.format1) : 0u);
        EXPECT_EQ(mDraw.getStreamLayout(2), c.format2 != 0 ? format(c.format2) : 0u);
        EXPECT_EQ(streams().mpStreams[1] != nullptr, c.format1 != 0);
        EXPECT_EQ(streams().mpStreams[2] != nullptr, c.format2 != 0);
        if (c.format1 != 0) {
            EXPECT_EQ(streams().mStrides[1], c.swing[0].stride != 0 ? 16u : 24u);
            EXPECT_EQ(streams().mOffsets[1], c.swing[0].stride != 0 ? 16u : 24u);
        }
        if (c.format2 != 0) EXPECT_EQ(streams().mStrides[2], 24u);
        EXPECT_EQ(holds(nSwingSlots::WIND, nSwingSlots::NO_WIND), !c.winds);
        if (c.winds) EXPECT_FLOAT_EQ(block(kWindBlock, 6)[5], 2.0f) << "the wind's frequency x the data's";
        // The program reads the wind block, not the switch: no stale winds.
        if (!c.winds && c.block != 0) EXPECT_EQ(block(kWindBlock, 3), std::vector<f32>(3, 0.0f));
        for (u32 slot : {nSwingSlots::BLOCK_ONE_SOURCE, nSwingSlots::BLOCK_TWO_SOURCES}) {
            const bool written = mDraw.getSlot(slot).mpValue != mDraw.getDefault(slot);
            EXPECT_EQ(written, slot == c.block) << slot;
            if (slot != c.block) continue;
            const std::vector<f32> b = block(slot, slot == nSwingSlots::BLOCK_ONE_SOURCE ? 8 : 16);
            std::vector<f32> vectors;
            for (u32 i = 0; i < b.size(); ++i) {
                if (i % 4 != 3) vectors.push_back(b[i]);
            }
            EXPECT_EQ(vectors, c.vectors);
        }
    }
}

TEST_F(SwingModelTest, PrimitivesOutsideTheTableOrTheBufferDrawWithoutSwing) {
    cSwingModel swing;
    // Record 0: 4 vertices of 16 bytes from 32, in 96 bytes; record 1 from 64.
    swing.setSwing(loadSwing("ranges", swingFileOf({{{1, 0, 0}, 32, {0, 0, 1}, 16, rSwingData::Record::FLAG_SHADING},
                                               {{1, 0, 0}, 64, {0, 0, 1}, 16, rSwingData::Record::FLAG_SHADING}},
                                              96)));
    struct Case {
        u32 primitive, vertices;
        bool swaying;
    };
    for (const Case& c : {Case{0, 4, true}, Case{1, 2, true}, Case{1, 3, false}, Case{2, 1, false}, Case{0, 4, true}}) {
        SCOPED_TRACE(testing::Message() << c.primitive << " " << c.vertices);
        drawPrimitive(swing, c.primitive, c.vertices);
        EXPECT_TRUE(holds(nSwingSlots::STREAMS, c.swaying ? nSwingSlots::STREAMS_ONE : nSwingSlots::STREAMS_NONE));
        EXPECT_EQ(streams().mpStreams[1] != nullptr, c.swaying);
        EXPECT_TRUE(holds(nSwingSlots::SHADING, c.swaying ? nSwingSlots::SHADING_ON : nSwingSlots::SHADING_OFF));
        EXPECT_EQ(holds(nSwingSlots::WIND, nSwingSlots::NO_WIND), !c.swaying);
    }
}

TEST_F(SwingModelTest, RebindOnlyWhenARecordsOffsetOrStrideChanges) {
    cSwingModel swing;
    swing.setSwing(loadSwing("rebind", swingFileOf({{{1, 0, 0}, 0, {0, 0, 1}, 16, 0},
                                               {{2, 0, 0}, 0, {0, 0, 2}, 16, 0},
                                               {{1, 0, 0}, 16, {0, 0, 1}, 16, 0},
                                               {{1, 0, 0}, 16, {0, 0, 1}, 0, 0}},
                                              64)));
    cSwingModel::StreamState state;
    swing.getStreamState(state);
    cSwingModel::selectPrimitive(state, 0, 1);
    EXPECT_TRUE(cSwingModel::needsRebind(state)) << "nothing bound yet";
    swing.bindStreams(mDraw, state);
    cSwingModel::selectPrimitive(state, 1, 1);
    EXPECT_FALSE(cSwingModel::needsRebind(state)) << "other vectors, same range";
    cSwingModel::selectPrimitive(state, 2, 1);
    EXPECT_TRUE(cSwingModel::needsRebind(state)) << "another offset";
    swing.bindStreams(mDraw, state);
    cSwingModel::selectPrimitive(state, 3, 1);
    EXPECT_TRUE(cSwingModel::needsRebind(state)) << "no stride";
}

TEST_F(SwingModelTest, DepthBiasBindsOnlyInTheDepthPresetWithABias) {
    nDraw::Texture* texture = nDraw::allocate<nDraw::Texture>(4u, 4u, 1u, 1u, 1u, 0u, 0u,
                                                              static_cast<nDraw::Texture*>(nullptr),
                                                              static_cast<const void*>(nullptr));
    ASSERT_NE(texture, nullptr);
    auto* resource = kxNew<rTexture>();
    resource->setTexture(texture);
    struct Case {
        const char* what;
        u32 technique, drawClass;
        f32 bias;
        bool bound;
        u32 pass;  // the technique's pass afterwards
    };
    const Case cases[] = {
        {"class 12", nSwingSlots::DEPTH_PRESET, 12, 1000.0f, true, 2},
        {"class 13", nSwingSlots::DEPTH_PRESET, 13, 1000.0f, true, 3},
        {"class 17", nSwingSlots::DEPTH_PRESET, 17, -0.5f, true, 3},
        {"class 21 keeps the selection", nSwingSlots::DEPTH_PRESET, 21, 1000.0f, true, 1},
        {"a bias within 2^-23 of 0", nSwingSlots::DEPTH_PRESET, 12, 1.0e-7f, false, 0},
        {"a bias of 0", nSwingSlots::DEPTH_PRESET, 12, 0.0f, false, 0},
        {"another technique", 0x76B01B80, 12, 1000.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cSwingModel swing;
        swing.mpDepthBiasTexture = resource;
        swing.mShadowDepthBias = c.bias;
        mDraw.setTexture(nSwingSlots::TEXTURE_DEPTH_BIAS, nullptr);
        mDraw.resetSlot(nSwingSlots::BLOCK_DEPTH_BIAS);
        mDraw.setSceneTarget(c.drawClass, true);
        mDraw.setTechnique(c.technique, c.drawClass == 12 ? 0 : 1);
        swing.setupSwitches(mDraw, true, false, false, true);
        EXPECT_EQ(mDraw.getSlot(nSwingSlots::TEXTURE_DEPTH_BIAS).mpValue == texture, c.bound);
        if (c.bound) EXPECT_EQ(block(nSwingSlots::BLOCK_DEPTH_BIAS, 1)[0], c.bias);
        EXPECT_EQ(mDraw.getPassIndex(), c.bound ? c.pass : (c.drawClass == 12 ? 0u : 1u));
        // Swing shading off unbinds the texture.
        swing.setupSwitches(mDraw, false, false, false, true);
        EXPECT_EQ(mDraw.getSlot(nSwingSlots::TEXTURE_DEPTH_BIAS).mpValue, nullptr);
        EXPECT_TRUE(holds(nSwingSlots::SHADING, nSwingSlots::SHADING_OFF));
        swing.mpDepthBiasTexture = nullptr;
    }
    kxDelete(resource);
}

TEST_F(SwingModelTest, ShadingSwitchesFollowTheRecordAndThePass) {
    cSwingModel swing;
    struct Case {
        bool variant, second, outside;
        u32 shading, secondValue, shadow;
    };
    for (const Case& c : {Case{false, false, true, nSwingSlots::SHADING_ON, nSwingSlots::SECOND_VARIANT, nSwingSlots::SHADOW_OUTSIDE},
                          Case{true, true, false, nSwingSlots::SHADING_ON_VARIANT, nSwingSlots::SECOND_VARIANT_ON, nSwingSlots::SHADOW_INSIDE}}) {
        swing.setupSwitches(mDraw, true, c.variant, c.second, c.outside);
        EXPECT_TRUE(holds(nSwingSlots::SHADING, c.shading));
        EXPECT_TRUE(holds(nSwingSlots::SECOND_VARIANT, c.secondValue));
        EXPECT_TRUE(holds(nSwingSlots::SHADOW, c.shadow));
    }
}

TEST_F(SwingModelTest, ModelSetUpSetsTheDataSwitchesAndGathersWinds) {
    cSwingModel swing;
    swing.setupModel(mDraw, mBox);
    EXPECT_FALSE(holds(nSwingSlots::MODEL, nSwingSlots::MODEL)) << "nothing without swing data";
    SwingFile file = swingFileOf({}, 0);
    file.shading = {1, 0, 1};
    file.variant = 3;
    swing.setSwing(loadSwing("model", file));
    mDraw.bindDefault(nSwingSlots::WIND, nSwingSlots::NO_WIND);
    swing.setupModel(mDraw, mBox);
    EXPECT_TRUE(holds(nSwingSlots::VARIANT, nSwingSlots::VARIANT + 3));
    EXPECT_TRUE(holds(nSwingSlots::FLAG_A, nSwingSlots::FLAG_A_ON));
    EXPECT_TRUE(holds(nSwingSlots::FLAG_B, nSwingSlots::FLAG_B_OFF));
    EXPECT_TRUE(holds(nSwingSlots::FLAG_C, nSwingSlots::FLAG_C_ON));
    EXPECT_TRUE(holds(nSwingSlots::MODEL, nSwingSlots::MODEL));
    EXPECT_FALSE(holds(nSwingSlots::WIND, nSwingSlots::NO_WIND)) << "the model box's winds, even without a record table";
    EXPECT_FLOAT_EQ(block(kWindBlock, 6)[5], 2.0f);
    EXPECT_EQ(swing.getSwingData(), nullptr) << "no record table: the models draw plainly";
}

TEST_F(SwingModelTest, ViewFrameLevelsTheCameraOrFollowsTheShadowLight) {
    cSwingModel swing;
    // A camera above the origin looking straight down: theta = pi / 2, so
    // row 1 becomes the camera's back axis and row 2 its negated up axis.
    KxMatrix44 view, projection;
    view.setLookAtRH({0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    projection.setPerspectiveFovRH(0.1f, 100.0f, 1.5f, 1.0f);
    f32 v[16], p[16];
    std::memcpy(v, view.m, sizeof(v));
    std::memcpy(p, projection.m, sizeof(p));
    mDraw.setCamera(v, p, cDraw::Rect{0, 0, 64, 64}, 5.0f);
    swing.setupViewFrame(mDraw);
    const f32* w = mDraw.getInverseViewMatrix();
    std::vector<f32> b = block(nSwingSlots::BLOCK_VIEW_FRAME, 19);
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_NEAR(b[k], w[k], 1e-6f);
        EXPECT_NEAR(b[4 + k], w[8 + k], 1e-6f) << "row 1 = W row 2";
        EXPECT_NEAR(b[8 + k], -w[4 + k], 1e-6f) << "row 2 = -W row 1";
        EXPECT_NEAR(b[12 + k], w[12 + k], 1e-5f);
    }
    const f32 right = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(b[16 + k], -w[k] / right, 1e-6f) << "minus the right axis";

    // A shadow pass whose light comes from straight above takes z as up.
    const f32 caster[8] = {0, 0, 0, 0, 0, 0.0f, 0.5f, 2.0f};
    mDraw.setConstants(nSwingSlots::BLOCK_SHADOW_CASTER, caster, 8);
    mDraw.setPassMask(0x8);
    swing.setupViewFrame(mDraw);
    b = block(nSwingSlots::BLOCK_VIEW_FRAME, 19);
    // v = (0, 0.24, 0.97) normalised from (0, 0.5, 2): |v.y| small, up y.
    const KxVector3 n = KxVector3{0.0f, 0.5f, 2.0f, 0.0f}.normalized();
    const KxVector3 r = KxVector3{0.0f, 1.0f, 0.0f, 0.0f}.cross(n).normalized();
    EXPECT_NEAR(b[0], -r.x, 1e-6f);
    EXPECT_NEAR(b[8 + 1], -n.y, 1e-6f);
    EXPECT_NEAR(b[8 + 2], -n.z, 1e-6f);
    const f32 above[8] = {0, 0, 0, 0, 0, 0.0f, 3.0f, 0.0f};
    mDraw.setConstants(nSwingSlots::BLOCK_SHADOW_CASTER, above, 8);
    swing.setupViewFrame(mDraw);
    b = block(nSwingSlots::BLOCK_VIEW_FRAME, 19);
    // u = z, v = y: r = z x y = -x; rows -r = +x, v x r = y x -x = z, -v = -y.
    const std::vector<f32> expected = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, -1, 0, 0};
    for (u32 k = 0; k < 19; ++k) EXPECT_NEAR(b[k], expected[k], 1e-6f) << k;
    mDraw.setPassMask(1);
}

TEST_F(SwingModelTest, ResetUnbindsTheSwingStreamsAndTheBiasTexture) {
    cSwingModel swing;
    swing.setSwing(loadSwing("reset", swingFileOf({{{1, 0, 0}, 0, {0, 0, 1}, 16, rSwingData::Record::FLAG_SHADING}}, 32)));
    drawPrimitive(swing, 0);
    mDraw.setStreamLayout(3, 5);
    ASSERT_NE(streams().mpStreams[1], nullptr);
    cSwingModel::resetStreams(mDraw);
    for (u32 stream = 1; stream <= 3; ++stream) {
        EXPECT_EQ(streams().mpStreams[stream], nullptr) << stream;
        EXPECT_EQ(mDraw.getStreamLayout(stream), 0u) << stream;
    }
    EXPECT_EQ(mDraw.getSlot(nSwingSlots::TEXTURE_DEPTH_BIAS).mpValue, nullptr);
}

}  // namespace
