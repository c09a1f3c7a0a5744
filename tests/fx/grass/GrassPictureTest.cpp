// The generated field drawn by the grass programs on the headless device,
// compared with a CPU model of the same blade shapes: a row of billboard
// quads (and of chain blades of the same size) seen from the side through an orthographic camera, a point mark
// pressing one column and a directional wind swaying the tips through a
// whole phase turn; the packed vertex layout drawing the same blades; sixty
// frames of the unit's own moves under a wind unit and a point mark, judged
// at frames of known phase; and the receiver's point map, one texel a root.
// Pixels within a texel of a blade's edge are not judged. The frames are
// kept as PNGs in KX_TEST_TMP (else /tmp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fx/environment/uWind.h"
#include "fx/grass/sGrass.h"
#include "fx/grass/uGrass.h"
#include "fx/grass/uGrassMark.h"
#include "fx/grass/uGrassReceiver.h"
#include "grass_fixture/GrassFixture.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/support/UniformTexture.h"

namespace {

// The blades of the field: 2 x 2 in one 2 x 2 cluster at the origin, roots
// at x, z = -0.5 and 0.5, each 0.2 wide and 1 high.
constexpr f32 kBladeHalfWidth = 0.1f;
constexpr f32 kBladeHeight = 1.0f;
constexpr f32 kBladeRoots[2] = {-0.5f, 0.5f};
constexpr f32 kPhaseTurn = 6.2831855f;
constexpr f32 kPress = 1.0f - 0.5f / 0.6f;

struct PictureBlade {
    f32 root;   // x of the root
    f32 top;    // height of the tip
    f32 shift;  // x displacement of the tip
};

class GrassPictureTest : public PrimitivePictureFixture {
protected:
    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        mOrthographic = true;
        mMaterialCullsNothing = true;
        mpSystem = kxNew<sGrass>();
        nPictureTest::loadUniformTexture(mAlbedo, 0xFFFFFF);
        mpUnit = addUnit<uGrass>();
        showField(2);
    }
    // The field of blade type 1 (chain blades, given a straight blade of the
    // quads' size: four rungs of two corners) or 2 (billboard quads), with
    // uncompressed or compressed (packed) vertices.
    void showField(u32 bladeType, bool packed = false) {
        mpUnit->mpGrass = nullptr;
        mField.getSetting(0).mpAlbedoMap = nullptr;
        nGrassFixture::GrsFieldShape shape;
        shape.bladeType = bladeType;
        shape.columns = 1;
        shape.bladesPerSide = 2;
        shape.clusterSize = 2.0f;
        shape.bladeHeight = kBladeHeight;
        shape.settingCount = 1;
        mShape = shape;
        const nGrassFixture::Grs field = nGrassFixture::generatedField(shape);
        const std::vector<uint8_t> bytes = nGrassFixture::writeGrs(packed ? nGrassFixture::packedField(field) : field);
        ASSERT_TRUE(mField.loadBytes(bytes.data(), bytes.size()));
        rGrass::cSetting& setting = mField.getSetting(0);
        for (u32 corner = 0; corner < rGrass::cSetting::TABLE_ROWS; ++corner) {
            const u32 rung = (corner % 8) / 2;
            const f32 side = (corner & 1) != 0 ? kBladeHalfWidth : -kBladeHalfWidth;
            setting.mPositionTable[corner] = {side, kBladeHeight * f32(rung) / 3.0f, 0.0f, f32(rung) / 3.0f};
            setting.mTexCoordTable[corner] = {0.5f, 0.5f, 0.0f, 0.0f};
        }
        setting.mpAlbedoMap = &mAlbedo;
        mpUnit->mpGrass = &mField;
        mpUnit->move();
    }
    void TearDown() override {
        if (mpUnit != nullptr) mpUnit->mpGrass = nullptr;
        mUnits.clear();
        mField.getSetting(0).mpAlbedoMap = nullptr;
        // The device objects go before the device does.
        mField.unload();
        mAlbedo.releaseTexture();
        if (mpSystem != nullptr) kxDelete(mpSystem);
        PrimitivePictureFixture::TearDown();
    }
    // The blade colour: the white albedo times the setting's base colour.
    u32 bladeWord() {
        const KxVector4& c = mField.getSetting(0).mBaseColor;
        const auto byte = [](f32 v) { return u32(std::lround(v * 255.0f)); };
        return 0xFF000000u | byte(c.z) << 16 | byte(c.y) << 8 | byte(c.x);
    }
    // 1 where the model puts a blade at least a texel inside, 0 where it
    // puts none within a texel, -1 near an edge.
    static int modelAt(const std::vector<PictureBlade>& blades, u32 px, u32 py) {
        const f32 margin = 1.0f / 16.0f;
        const f32 x = (f32(px) + 0.5f - 32.0f) / 16.0f, y = (32.0f - (f32(py) + 0.5f)) / 16.0f;
        int result = 0;
        for (const PictureBlade& b : blades) {
            const f32 t = b.top > 0.0f ? y / b.top : 0.0f;
            const f32 across = std::fabs(x - (b.root + b.shift * t));
            const bool inside = y > margin && y < b.top - margin && across < kBladeHalfWidth - margin;
            const bool near = y > -margin && y < b.top + margin && across < kBladeHalfWidth + margin * 1.5f;
            if (inside) return 1;
            if (near) result = -1;
        }
        return result;
    }
    void expectPicture(const std::vector<u8>& picture, const std::vector<PictureBlade>& blades, const char* what) {
        const u32 blade = bladeWord(), bare = 0xFF404040u;
        u32 covered = 0, wrong = 0;
        for (u32 py = 0; py < kSize; ++py) {
            for (u32 px = 0; px < kSize; ++px) {
                const int expected = modelAt(blades, px, py);
                if (expected < 0) continue;
                const u32 word = pixel(picture, px, py);
                const u32 want = expected == 1 ? blade : bare;
                bool close = true;
                for (u32 k = 0; k < 24; k += 8) {
                    const int d = int((word >> k) & 0xFF) - int((want >> k) & 0xFF);
                    close = close && d >= -2 && d <= 2;
                }
                if (expected == 1) ++covered;
                if (!close && wrong++ < 4) ADD_FAILURE() << what << ": pixel (" << px << ", " << py << ") " << std::hex << word << " not " << want;
            }
        }
        EXPECT_EQ(wrong, 0u) << what;
        EXPECT_GT(covered, 20u) << what << ": the model covers some ground";
    }

    // A mark of radius 0.6 at (-0.5, 0, 0): the column at x = -0.5 (both
    // blades 0.5 away) is pressed by kPress, the other is untouched.
    static uGrassMarkPoint* makePressingMark() {
        uGrassMarkPoint* mark = kxNew<uGrassMarkPoint>();
        mark->mPoint = {-0.5f, 0.0f, 0.0f, 0.0f};
        mark->mAttenuation = 0.6f;
        mark->setBeFlag(cUnit::BE_ALIVE);
        mark->setDraw(true);
        mark->setShown(true);
        mark->update();
        return mark;
    }

    nGrassFixture::GrsFieldShape mShape;
    sGrass* mpSystem = nullptr;
    rGrass mField;
    rTexture mAlbedo;
    uGrass* mpUnit = nullptr;
};

TEST_F(GrassPictureTest, LaterSettingsBindTheBoxAndMarksBlocksTheFirstWroteForACluster) {
    uGrassMarkPoint* mark = addUnit<uGrassMarkPoint>();
    mark->setDraw(true);
    mark->setShown(true);
    mark->mPoint = {-1, 0, -1, 0};
    mark->mAttenuation = 0.2f;
    mark->update();
    mpUnit->mpGrass = nullptr;
    nGrassFixture::GrsFieldShape shape;
    shape.columns = 2;
    shape.bladesPerSide = 2;
    shape.clusterSize = 2.0f;
    shape.bladeHeight = kBladeHeight;
    shape.settingCount = 2;
    const std::vector<uint8_t> bytes = nGrassFixture::writeGrs(nGrassFixture::generatedField(shape));
    ASSERT_TRUE(mField.loadBytes(bytes.data(), bytes.size()));
    mpUnit->mpGrass = &mField;
    mpUnit->move();
    // The value a recorded draw binds to a slot of its program.
    const auto valueOf = [&](u32 item, u32 slot) -> const f32* {
        const auto* command = static_cast<const nDraw::DrawCommand*>(mDraw.getItems()[item].mpCommand);
        const nDraw::ShaderBinding* shader = command->mpShader;
        const KxShaderProgram* program = shader->mpProgram;
        for (u32 i = 0; i < program->mObjectCount; ++i) {
            if ((program->mpObjects[i] & 0xFFF) == slot) return static_cast<const f32*>(shader->values()[i]);
        }
        return nullptr;
    };
    // Per draw its box and marks blocks and the marks counted, read while
    // the frame still holds them.
    std::vector<const f32*> boxes, marks;
    f32 touched = 0.0f;
    drawFrameWith([&] {
        const u32 first = mDraw.getItemCount();
        mpUnit->draw(mDraw);
        for (u32 i = first; i < mDraw.getItemCount(); ++i) {
            boxes.push_back(valueOf(i, 805));
            marks.push_back(valueOf(i, sGrass::BLOCK_MARKS));
            if (i < first + 4 && marks.back() != nullptr) touched += marks.back()[2];
        }
    });
    ASSERT_EQ(boxes.size(), 8u) << "two settings of four clusters";
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_NE(boxes[i], nullptr);
        EXPECT_NE(marks[i], nullptr);
        EXPECT_EQ(boxes[4 + i], boxes[i]) << "cluster " << i;
        EXPECT_EQ(marks[4 + i], marks[i]) << "cluster " << i;
    }
    EXPECT_EQ(touched, 1.0f) << "the mark touches one cluster's box";
}

TEST_F(GrassPictureTest, TheFieldsBladesCoverTheGroundTheModelCoversAndLeaveTheRestBare) {
    std::vector<PictureBlade> blades;
    for (f32 x : kBladeRoots) blades.push_back({x, kBladeHeight, 0.0f});
    for (u32 bladeType : {2u, 1u}) {
        showField(bladeType);
        const std::vector<u8> picture = drawFrameWith([&] { mpUnit->draw(mDraw); });
        keep(picture, bladeType == 1 ? "grass_chain.png" : "grass_field.png");
        expectPicture(picture, blades, bladeType == 1 ? "chain blades" : "billboard quads");
    }
}

TEST_F(GrassPictureTest, ThePackedVertexLayoutDrawsTheSameBladesAsTheUncompressedOne) {
    std::vector<PictureBlade> blades;
    for (f32 x : kBladeRoots) blades.push_back({x, kBladeHeight, 0.0f});
    for (u32 bladeType : {2u, 1u}) {
        showField(bladeType, true);
        ASSERT_TRUE(mField.mUseComp);
        ASSERT_EQ(mField.mVertexStride, nGrassFixture::GRS_PACKED_VERTEX_STRIDE);
        const std::vector<u8> picture = drawFrameWith([&] { mpUnit->draw(mDraw); });
        keep(picture, bladeType == 1 ? "grass_chain_packed.png" : "grass_field_packed.png");
        expectPicture(picture, blades, bladeType == 1 ? "packed chain blades" : "packed billboard quads");
    }
}

TEST_F(GrassPictureTest, APointMarkPressesTheBladesWithinItsRadius) {
    uGrassMarkPoint* mark = makePressingMark();
    const std::vector<u8> picture = drawFrameWith([&] { mpUnit->draw(mDraw); });
    keep(picture, "grass_mark.png");
    kxDelete(mark);
    expectPicture(picture, {{-0.5f, kBladeHeight * (1.0f - kPress), 0.0f}, {0.5f, kBladeHeight, 0.0f}},
                  "pressed column");
}

TEST_F(GrassPictureTest, ADirectionalWindSwaysTheTipsByThePhase) {
    uWind* wind = kxNew<uWind>();
    wind->setBeFlag(cUnit::BE_ALIVE);
    mpUnit->mpWind.set(wind);
    rGrass::cCluster& cluster = *mField.getCluster(0);
    rGrass::cSetting& setting = mField.getSetting(0);
    setting.mAmplification = 100.0f;
    setting.mFrequency = 0.0f;
    setting.mWindBlend = 1.0f;
    // A wind of 0.25 along +x at every corner; the tips move by
    // 0.25 x (1 + 0.5 sin phase).
    for (KxVector4& sample : cluster.mWindSamples[cluster.mWindIndex & 1]) sample = {0.25f, 0.0f, 0.0f, 0.0f};
    for (u32 frame = 0; frame < 60; frame += 5) {
        const f32 phase = kPhaseTurn * f32(frame) / 60.0f;
        setting.mWindPhase = phase;
        const std::vector<u8> picture = drawFrameWith([&] { mpUnit->draw(mDraw); });
        if (frame == 15) keep(picture, "grass_wind.png");
        const f32 shift = 0.25f * (1.0f + 0.5f * std::sin(phase));
        std::vector<PictureBlade> blades;
        for (f32 x : kBladeRoots) blades.push_back({x, kBladeHeight, shift});
        expectPicture(picture, blades, ("phase of frame " + std::to_string(frame)).c_str());
    }
    mpUnit->mpWind.set(nullptr);
    kxDelete(wind);
}

TEST_F(GrassPictureTest, SixtyFramesUnderADirectionalWindAndAPointMarkMatchTheModelAtTheirPhases) {
    // The wind unit blows 0.25 along +x everywhere: one plane generator's
    // steady bias (the others off) over a grid that is never stepped.
    uWind* wind = addUnit<uWind>();
    for (uWind::WindGenerator& other : wind->mWindGenerator) other.mBeFlag = false;
    uWind::WindGenerator& generator = wind->mWindGenerator[0];
    generator.mBeFlag = true;
    generator.setLocalPlaneNormal({1.0f, 0.0f, 0.0f, 0.0f});
    generator.mMaxForce = 0.25f;
    generator.mForceBiasRatio = 1.0f;
    wind->init();
    ASSERT_NEAR(wind->getWind({0.0f, 0.0f, 0.0f, 0.0f}).x, 0.25f, 1e-6f);
    std::unique_ptr<uGrassMarkPoint, UnitDelete> mark(makePressingMark());
    // The unit refreshes the clusters' wind samples once a second and fades
    // from the previous ones: after the lead-in's two refreshes both hold
    // the steady wind, and the tips follow the sway alone.
    constexpr u32 kLeadIn = 150;
    constexpr u32 kFramesPerSecond = 60;
    for (u32 bladeType : {2u, 1u}) {
        const std::string kind = bladeType == 1 ? "chain" : "quads";
        showField(bladeType);
        // A unit that starts showing the field under the wind, one sway a second.
        mpUnit->mpGrass = nullptr;
        mpUnit = addUnit<uGrass>();
        mpUnit->mpGrass = &mField;
        mpUnit->mPhase = kPhaseTurn;
        mpUnit->mpWind.set(wind);
        for (u32 k = 0; k < kLeadIn; ++k) mpUnit->move();
        const rGrass::cSetting& setting = mField.getSetting(0);
        for (u32 frame = 0; frame < 60; ++frame) {
            mpUnit->move();
            const std::vector<u8> picture = drawFrameWith([&] { mpUnit->draw(mDraw); });
            if (frame != 0 && frame % 15 != 14) continue;
            // Frames 0, 14, 29, 44 and 59: phases of 31, 45, 0, 15 and 30
            // sixtieths of a turn after the moves so far.
            const u32 moves = kLeadIn + frame + 1;
            const f64 phase = f64(kPhaseTurn) * f64(moves % kFramesPerSecond) / f64(kFramesPerSecond);
            std::vector<PictureBlade> blades;
            for (f32 x : kBladeRoots) {
                const f32 pressed = x < 0.0f ? kPress : 0.0f;
                for (f32 z : kBladeRoots) {
                    const f32 sway = f32(std::sin(phase + f64(setting.mFrequency) * f64(x + z)));
                    const f32 shift = 0.25f * (1.0f + 0.5f * sway) * setting.mAmplification * 0.01f;
                    blades.push_back({x, kBladeHeight * (1.0f - pressed), shift * (1.0f - pressed)});
                }
            }
            const std::string name = "grass_run_" + kind + "_" + std::to_string(frame);
            keep(picture, name + ".png");
            expectPicture(picture, blades, name.c_str());
        }
        mpUnit->mpWind.set(nullptr);
    }
}

TEST_F(GrassPictureTest, TheReceiversPointMapHoldsAPointWhereEveryBladeStands) {
    mpSystem->mTargetSize = kSize;
    uGrassReceiver* receiver = addUnit<uGrassReceiver>();
    ASSERT_NE(mpSystem->mpTarget, nullptr);
    mpUnit->setDrawMode(0x5);  // the main pass and the point map
    mpUnit->setShown(true);
    // Seen from above (x right, z down) with the texel centres on the roots,
    // so each root covers one texel.
    const f32 eyeX = -1.0f / 32.0f, eyeZ = -1.0f / 32.0f;
    const auto topDown = [&] {
        KxMatrix44 view, projection;
        view.setLookAtRH({eyeX, 2.0f, eyeZ}, {eyeX, 0.0f, eyeZ}, {0.0f, 0.0f, -1.0f});
        projection.setOrthoRH(4.0f, 4.0f, 0.1f, 100.0f);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof(viewWords));
        std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 2.0f);
    };
    struct Case {
        u32 bladeType;
        bool packed;
        const char* name;
    };
    for (const Case& c : {Case{2, false, "quads"}, Case{1, false, "chain"}, Case{2, true, "quads_packed"},
                          Case{1, true, "chain_packed"}}) {
        showField(c.bladeType, c.packed);
        receiver->checkActive();
        ASSERT_TRUE(receiver->isActive()) << c.name;
        drawFrameWith([&] {
            topDown();
            receiver->drawPointMap(mDraw);
        });
        const std::vector<u8> map = readBack(mpSystem->mpTarget->getHandle(), 0, kSize * 4, kSize);
        keep(map, std::string("grass_point_map_") + c.name + ".png");
        // The roots from the field's data: the generated cell centres through
        // each cluster's box.
        std::vector<bool> stands(kSize * kSize, false);
        for (u32 i = 0; i < mField.getClusterNum(); ++i) {
            const rGrass::cCluster& cluster = *mField.getCluster(i);
            const KxVector4& o = cluster.mDequantizationCoordOffset;
            const KxVector4& scale = cluster.mDequantizationCoordScale;
            for (u32 b = 0; b < mShape.bladesPerSide * mShape.bladesPerSide; ++b) {
                f32 root[3];
                nGrassFixture::generatedRoot(mShape, b, root);
                const f32 px = 32.0f + 16.0f * (root[0] * scale.x + o.x - eyeX);
                const f32 py = 32.0f + 16.0f * (root[2] * scale.z + o.z - eyeZ);
                stands[size_t(py) * kSize + size_t(px)] = true;
            }
        }
        u32 wrong = 0, points = 0;
        for (u32 py = 0; py < kSize; ++py) {
            for (u32 px = 0; px < kSize; ++px) {
                const bool blade = stands[size_t(py) * kSize + px];
                const u32 want = blade ? 0xFFFFFFFFu : 0u;
                points += blade ? 1 : 0;
                if (pixel(map, px, py) != want && wrong++ < 4) {
                    ADD_FAILURE() << c.name << ": map texel (" << px << ", " << py << ") " << std::hex
                                  << pixel(map, px, py) << " not " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0u) << c.name;
        EXPECT_EQ(points, 4u) << c.name;
    }
}

}  // namespace
