// The image-space collision unit on the headless render system: the box
// camera, the parameter block's properties and its resource, which targets
// and primitives a draw records, and the 32 x 32 depth-and-normal picture of
// a turned box against a CPU ray cast through the same camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"
#include "model/support/ModelDrawFixture.h"
#include "model_fixture/IscWriter.h"
#include "physics/secondary/SoftBodyDeviceObjects.h"
#include "physics/secondary/rISC.h"
#include "physics/secondary/uISC.h"
#include "render/device/DrawCommand.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"
#include "render/support/HeadlessRender.h"

namespace {

std::vector<std::string> propertyNames(KxObject& object) {
    KxPropertyList list;
    object.buildPropertyList(list);
    std::vector<std::string> names;
    for (s32 i = 0; i < s32(list.count()); ++i) names.push_back(list.get(i)->mName);
    return names;
}

// The first property that cUnit registers, which follows the unit's own.
std::string firstUnitProperty() {
    cUnit plain;
    return propertyNames(plain)[0];
}

KxProperty* propertyOf(KxObject& object, KxPropertyList& list, const char* name) {
    object.buildPropertyList(list);
    return list.findByName(name);
}

std::array<f32, 4> times(const std::array<f32, 4>& v, const KxMatrix44& m) {
    std::array<f32, 4> out{};
    for (u32 c = 0; c < 4; ++c)
        for (u32 r = 0; r < 4; ++r) out[c] += v[r] * m.m[r][c];
    return out;
}

// IEEE half to float.
f32 halfToFloat(u16 h) {
    const u32 sign = u32(h >> 15) << 31, exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
    u32 bits = 0;
    if (exponent == 0) {
        const f32 value = std::ldexp(f32(mantissa), -24);
        std::memcpy(&bits, &value, 4);
        bits |= sign;
    } else if (exponent == 31) {
        bits = sign | 0x7F800000u | mantissa << 13;
    } else {
        bits = sign | (exponent + 112) << 23 | mantissa << 13;
    }
    f32 out;
    std::memcpy(&out, &bits, 4);
    return out;
}

class IscTest : public ModelDrawFixture {
protected:
    // The scene gives skinned models their palette blocks.
    void SetUp() override {
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpScene = kxNew<sScene>();
        ASSERT_NE(mpScene, nullptr);
        mpScene->update();
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        for (uISC* unit : mIscs) kxDelete(unit);
        for (cResource* resource : mResources) mpManager->release(resource);
        for (uBaseModel* unit : mUnits) kxDelete(unit);
        mUnits.clear();
        if (mpScene != nullptr) kxDelete(mpScene);
        ModelDrawFixture::TearDown();
    }
    uISC* makeIsc() {
        auto* unit = kxNew<uISC>();
        mIscs.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->init();
        return unit;
    }
    uModel* modelUnit(const nModelFixture::Model& model) {
        const std::string path = "model\\isc" + std::to_string(mSerial++);
        rModel* loaded = loadModel(path.c_str(), model);
        if (loaded == nullptr) return nullptr;
        auto* unit = kxNew<uModel>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(loaded);
        unit->setCacheMode(0);
        unit->move();
        return unit;
    }
    rISC* loadIsc(const std::vector<u8>& bytes) {
        std::vector<u8> copy = bytes;
        KxMemoryStream stream;
        stream.attach(copy.data(), u32(copy.size()), KxMemoryStream::READABLE);
        const std::string path = mModelFolder + "\\isc" + std::to_string(mSerial++);
        auto* resource = static_cast<rISC*>(mpManager->loadFromStream(stream, &rISC::DTI, path.c_str(), 2));
        if (resource != nullptr) mResources.push_back(resource);
        return resource;
    }
    // A unit looking from joint 0 of the skinned arm at `targets` in slots 0 on.
    uISC* looking(const std::vector<uModel*>& targets) {
        uISC* unit = makeIsc();
        unit->setCamTarget(modelUnit(nModelFixture::skinnedArm()));
        for (u32 i = 0; i < targets.size(); ++i) unit->setDrawTarget(i, targets[i]);
        return unit;
    }
    u32 branchCount() const {
        u32 count = 0;
        while (mDraw.getBranch(count) != nullptr) ++count;
        return count;
    }
    // The camera box that the joint base (which undoes the camera target's
    // position packing) carries to the world box of half sizes (x, y, z)
    // round the origin: stored at the packed centre r s with s times the
    // extent.
    static void placeWorldBox(uISC& unit, f32 x, f32 y, f32 z) {
        const rModel* camera = static_cast<uModel*>(unit.getCamTarget())->getModel();
        const f32 scale = camera->mPositionScale;
        for (u32 k = 0; k < 3; ++k) unit.mIsc.mCam.coord.m[3][k] = (&camera->mPositionOffset.x)[k] * scale;
        unit.mIsc.mCam.extent = KxVector3{x * scale, y * scale, z * scale, 0.0f};
    }
    // The indexed draws of the branches from branch `first` on: the vertex
    // buffer and the sort key of each.
    std::vector<std::pair<const void*, u32>> draws(u32 first) const {
        std::vector<std::pair<const void*, u32>> out;
        for (u32 b = first; mDraw.getBranch(b) != nullptr; ++b) {
            const nDraw::BranchCommand& branch = *mDraw.getBranch(b);
            EXPECT_STREQ(branch.mpName, "ISC");
            for (u32 i = 0; i < branch.mItemCount; ++i) {
                const auto* command = static_cast<const nDraw::DrawCommand*>(branch.mpItems[i].mpCommand);
                if (nDraw::commandKindOf(command->mWord) != nDraw::kCommandDrawIndexed) continue;
                out.push_back({command->mpVertices->mpStreams[0], branch.mpItems[i].mKey});
            }
        }
        return out;
    }
    size_t drawCount(uISC& unit) {
        const u32 first = branchCount();
        unit.draw(mDraw);
        return draws(first).size();
    }
    // The unit's texture after a frame that draws it: four floats a texel.
    // `unmirrored`: drawn from a context whose winding is not a right-handed
    // camera's, as a caller with no camera leaves it.
    std::vector<f32> drawnTexels(uISC& unit, bool unmirrored = false) {
        beginFrame();
        if (unmirrored && (mDraw.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED) != 0) mDraw.invertWinding();
        const u32 winding = mDraw.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED;
        unit.draw(mDraw);
        EXPECT_EQ(mDraw.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED, winding) << "the caller's winding stays";
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the collision programs are found";
        endFrame();
        const std::vector<u8> bytes = readBack(unit.mpTexDepthNorm->getHandle(), 0, uISC::TEXTURE_SIZE * 8,
                                               uISC::TEXTURE_SIZE);
        std::vector<f32> texels(bytes.size() / 2);
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = halfToFloat(u16(bytes[2 * i] | bytes[2 * i + 1] << 8));
        return texels;
    }

    sScene* mpScene = nullptr;
    std::vector<uISC*> mIscs;
    std::vector<cResource*> mResources;
    u32 mSerial = 0;
};

}  // namespace

TEST(IscBoxCamera, TheDefaultBoxLooksTowardsPlusZFromItsMinusZFaceWithTheNearAndFarPlanesOneOutside) {
    uISC::BoxCamera camera;
    ASSERT_TRUE(uISC::buildBoxCamera(nIsc::defaultCamera(), camera));
    EXPECT_EQ(camera.mWidth, 200.0f);
    EXPECT_EQ(camera.mHeight, 200.0f);
    EXPECT_EQ(camera.mDepth, 200.0f);
    EXPECT_EQ((std::array{camera.mEye.x, camera.mEye.y, camera.mEye.z}), (std::array{0.0f, 0.0f, -100.0f}));
    EXPECT_EQ((std::array{camera.mTarget.x, camera.mTarget.y, camera.mTarget.z}), (std::array{0.0f, 0.0f, 100.0f}));
    EXPECT_EQ((std::array{camera.mUp.x, camera.mUp.y, camera.mUp.z}), (std::array{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ((std::array{camera.mDepthAxis.x, camera.mDepthAxis.y, camera.mDepthAxis.z, camera.mDepthAxis.w}),
              (std::array{0.0f, 0.0f, -200.0f, 0.0f}));
    // Clip depth 0 one in front of the -z face, 1 one beyond the +z face;
    // the box's top edge at clip y 1.
    const struct {
        std::array<f32, 4> point;
        u32 axis;
        f32 clip;
    } cases[] = {{{0, 0, -99, 1}, 2, 0.0f}, {{0, 0, 101, 1}, 2, 1.0f}, {{0, 0, 51, 1}, 2, 0.75f},
                 {{0, 100, 0, 1}, 1, 1.0f}, {{0, -50, 0, 1}, 1, -0.5f}, {{100, 0, 0, 1}, 0, -1.0f}};
    for (const auto& c : cases) EXPECT_NEAR(times(c.point, camera.mViewProj)[c.axis], c.clip, 1e-6f) << c.point[2];

    // A flat, non-finite or overflowing box gives no camera and leaves the last one.
    KxOBB flat = nIsc::defaultCamera();
    flat.extent.z = 0.0f;
    EXPECT_FALSE(uISC::buildBoxCamera(flat, camera));
    KxOBB broken = nIsc::defaultCamera();
    broken.coord.m[3][0] = std::nanf("");
    EXPECT_FALSE(uISC::buildBoxCamera(broken, camera));
    KxOBB huge = nIsc::defaultCamera();
    huge.extent.x = 3e38f;
    EXPECT_FALSE(uISC::buildBoxCamera(huge, camera));
    EXPECT_EQ(camera.mDepth, 200.0f);
}

TEST_F(IscTest, TheUnitAndItsBlockRegisterTheirPropertiesAndTheClusterSwitchesReachOnlyTheirBits) {
    uISC* unit = makeIsc();
    EXPECT_EQ(unit->getDrawMode(), 1u);
    std::vector<std::string> names = propertyNames(*unit);
    names.resize(11);
    EXPECT_EQ(names, (std::vector<std::string>{"mpCamTargetUnit", "mpDrawTargetUnit[0]", "mpDrawTargetUnit[1]",
                                               "mpDrawTargetUnit[2]", "mpDrawTargetUnit[3]", "mpDrawTargetUnit[4]",
                                               "mpResISC", "Save ISC Resource", "mIsc", "mpTexDepthNorm",
                                               firstUnitProperty()}));
    EXPECT_EQ(propertyNames(unit->mIsc), (std::vector<std::string>{"IscID", "Use Back (IscID+1)", "joint", "cam",
                                                                    "AllOn", "AllOff", "ClustersDisp"}));
    ASSERT_NE(unit->mpTexDepthNorm, nullptr);
    EXPECT_EQ(unit->mpTexDepthNorm->getFormat(), 2u);
    EXPECT_EQ(unit->mpTexDepthNorm->getWidth(), 32u);
    ASSERT_NE(unit->mpTexDepth, nullptr);
    EXPECT_EQ(unit->mpTexDepth->getFormat(), 15u);

    uISC::ISC& isc = unit->mIsc;
    for (u32 word : isc.mClusterMask) EXPECT_EQ(word, ~0u);
    EXPECT_EQ(isc.mJointBase.m[0][0], 1.0f);
    KxPropertyList list;
    propertyOf(isc, list, "AllOff")->fireEvent();
    for (u32 word : isc.mClusterMask) EXPECT_EQ(word, 0u);
    KxProperty* clusters = list.findByName("ClustersDisp");
    ASSERT_NE(clusters, nullptr);
    clusters->mIndex = 3;
    clusters->setU8(1);
    EXPECT_EQ(isc.mClusterMask[0], 8u);
    EXPECT_TRUE(isc.getClustersDisp(3));
    // Clusters 128 and above are out of the property's reach.
    isc.setClustersDisp(true, 200);
    EXPECT_FALSE(isc.getClustersDisp(200));
    EXPECT_EQ(isc.mClusterMask[6], 0u);
    list.findByName("AllOn")->fireEvent();
    for (u32 word : isc.mClusterMask) EXPECT_EQ(word, ~0u);
    // Only the argument's low byte counts.
    isc.setAllClusters(0x100);
    EXPECT_EQ(isc.mClusterMask[15], 0u);
}

TEST_F(IscTest, TheResourceGivesItsBlockOnceAndTakesTheUnitsBackAtEveryMove) {
    nModelFixture::IscFile file = {};
    file.iscId = 5;
    file.joint = 1;
    file.useBack = 1;
    file.extent = {4.0f, 5.0f, 6.0f, 9.0f};
    file.clusterMask.fill(0);
    file.clusterMask[2] = 0x10;
    file.jointBase[13] = 2.0f;
    rISC* resource = loadIsc(nModelFixture::writeIsc(file));
    ASSERT_NE(resource, nullptr);
    const s32 references = resource->getRefCount();
    uISC* unit = makeIsc();
    unit->setResISC(resource);
    unit->setResISC(resource);
    EXPECT_EQ(resource->getRefCount(), references + 1);
    const uISC::ISC& isc = unit->mIsc;
    EXPECT_EQ(isc.mIscID, 5u);
    EXPECT_EQ(isc.mJoint, 1u);
    EXPECT_TRUE(isc.mUseBack);
    EXPECT_EQ(isc.mCam.extent.z, 6.0f);
    EXPECT_EQ(isc.mCam.extent.w, 0.0f);
    EXPECT_EQ(isc.mClusterMask[2], 0x10u);
    EXPECT_EQ(isc.mJointBase.m[3][1], 2.0f);

    KxPropertyList list;
    propertyOf(unit->mIsc, list, "IscID")->setU32(7);
    EXPECT_EQ(resource->mIscID, 5u);
    unit->move();
    EXPECT_EQ(resource->mIscID, 7u);

    // "Save ISC Resource" changes nothing, in the unit or the resource.
    KxMemoryStream before;
    resource->save(before);
    KxPropertyList unitList;
    propertyOf(*unit, unitList, "Save ISC Resource")->fireEvent();
    KxMemoryStream after;
    resource->save(after);
    ASSERT_EQ(after.tell(), before.tell());
    EXPECT_EQ(std::memcmp(after.getBuffer(), before.getBuffer(), before.tell()), 0);
    EXPECT_EQ(unit->mIsc.mIscID, 7u);

    // Clearing the resource keeps the block and drops the reference.
    unit->setResISC(nullptr);
    EXPECT_EQ(resource->getRefCount(), references);
    EXPECT_EQ(unit->mIsc.mIscID, 7u);
}

TEST_F(IscTest, ADrawRecordsTheSelectedPrimitivesOfTheValidTargetsOnlyWhenTheCameraJointExists) {
    // Four boxes, one primitive of parts number k each; the last one drawn in
    // no scene pass.
    nModelFixture::Model book = nModelFixture::flipBook();
    book.primitives[3].passMask = 2;
    struct Case {
        const char* name;
        std::function<void(uISC&, uModel*)> set;
        size_t draws;
    };
    const auto none = [](uISC&, uModel*) {};
    const Case cases[] = {
        {"front pass", none, 3},
        {"all off", [](uISC& u, uModel*) { u.mIsc.setAllClusters(0); }, 0},
        {"all off, cluster 2 on",
         [](uISC& u, uModel*) {
             u.mIsc.setAllClusters(0);
             u.mIsc.setClustersDisp(true, 2);
         },
         1},
        {"cluster 3 only, not drawn in the scene pass",
         [](uISC& u, uModel*) {
             u.mIsc.setAllClusters(0);
             u.mIsc.setClustersDisp(true, 3);
         },
         0},
        {"only slot 3 set",
         [](uISC& u, uModel* t) {
             u.setDrawTarget(0, nullptr);
             u.setDrawTarget(3, t);
         },
         3},
        {"a draw target that is no model", [](uISC& u, uModel*) { u.setDrawTarget(0, kxNew<cUnit>()); }, 0},
        {"a dead draw target", [](uISC&, uModel* t) { t->setBeFlag(cUnit::BE_DELETE_REQUESTED); }, 0},
        {"no camera target", [](uISC& u, uModel*) { u.setCamTarget(nullptr); }, 0},
        {"a camera target that is no model", [](uISC& u, uModel*) { u.setCamTarget(kxNew<cUnit>()); }, 0},
        {"joint past the camera target's", [](uISC& u, uModel*) { u.mIsc.mJoint = 2; }, 0},
        {"joint 0xFFFFFFFF", [](uISC& u, uModel*) { u.mIsc.mJoint = 0xFFFFFFFF; }, 0},
        {"a flat camera box", [](uISC& u, uModel*) { u.mIsc.mCam.extent.y = 0.0f; }, 0},
        {"no depth-and-normal texture", [](uISC& u, uModel*) { nSoftBody::releaseAndClear(u.mpTexDepthNorm); }, 0},
        {"no depth texture", [](uISC& u, uModel*) { nSoftBody::releaseAndClear(u.mpTexDepth); }, 0},
    };
    beginFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uModel* target = modelUnit(book);
        uISC* unit = looking({target});
        c.set(*unit, target);
        EXPECT_EQ(drawCount(*unit), c.draws);
        for (u32 i = 0; i < uISC::DRAW_TARGETS; ++i) {
            cUnit* held = unit->getDrawTarget(i);
            if (held != nullptr && !held->isKindOf(&uModel::DTI)) kxDelete(held);
        }
        if (unit->getCamTarget() != nullptr && !unit->getCamTarget()->isKindOf(&uModel::DTI)) {
            kxDelete(unit->getCamTarget());
        }
    }

    // A cluster number past the mask (which model files refuse, but the
    // 12-bit field holds) reads as switched off.
    uModel* far = modelUnit(book);
    rModel::Primitive& first = far->getModel()->mpPrimitive[0];
    first.mAttr = (first.mAttr & ~0xFFFu) | 600;
    EXPECT_EQ(drawCount(*looking({far})), 2u);

    // A deleted target reads as not valid.
    uModel* doomed = modelUnit(book);
    uISC* unit = looking({doomed});
    mUnits.erase(std::find(mUnits.begin(), mUnits.end(), doomed));
    kxDelete(doomed);
    EXPECT_EQ(unit->getDrawTarget(0), nullptr);
    EXPECT_EQ(drawCount(*unit), 0u);
    endFrame();
}

TEST_F(IscTest, TheBackPassDrawsEveryPrimitiveAgainSortedAfterTheFrontPass) {
    uModel* target = modelUnit(nModelFixture::flipBook());
    uISC* unit = looking({target});
    beginFrame();
    EXPECT_EQ(drawCount(*unit), 4u);
    unit->mIsc.mUseBack = true;
    const u32 first = branchCount();
    unit->draw(mDraw);
    const auto recorded = draws(first);
    ASSERT_EQ(recorded.size(), 8u);
    for (const auto& [buffer, key] : recorded) EXPECT_EQ(buffer, target->getModel()->mpVertexBuffer);
    u32 lastFront = 0, firstBack = ~0u;
    for (u32 i = 0; i < 4; ++i) lastFront = std::max(lastFront, recorded[i].second);
    for (u32 i = 4; i < 8; ++i) firstBack = std::min(firstBack, recorded[i].second);
    EXPECT_LT(lastFront, firstBack);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u);
    // The default box in its own frame.
    EXPECT_EQ((std::array{unit->mLocalDepthAxis.x, unit->mLocalDepthAxis.y, unit->mLocalDepthAxis.z,
                          unit->mLocalDepthAxis.w}),
              (std::array{0.0f, 0.0f, -200.0f, 0.0f}));
    endFrame();
}

namespace {

// The box of side 2 seen through the collision camera, ray by ray: for a
// texel centre, whether the ray along +z from the near plane enters the box,
// the entry's height along the depth axis and the entry face's normal in the
// camera's frame (right, up, towards the eye).
struct RayHit {
    bool hit = false;
    u32 face = 0;
    f32 height = 0.0f;
    std::array<f32, 3> normal{};
};

struct CubeTwin {
    KxMatrix44 world;     // the box's, a rotation and a translation
    f32 halfWidth, halfHeight, eyeZ, depth;  // the camera box, axis-aligned at the origin

    RayHit cast(f32 column, f32 row) const {
        const f32 clipX = column / 16.0f - 1.0f, clipY = 1.0f - row / 16.0f;
        // Image right is world -x for a camera looking along +z with up +y.
        const std::array<f32, 3> from{-clipX * halfWidth, clipY * halfHeight, eyeZ + 1.0f}, dir{0.0f, 0.0f, 1.0f};
        // Into the box's frame: p_local = (p - t) R^T.
        std::array<f32, 3> o{}, d{};
        for (u32 k = 0; k < 3; ++k) {
            for (u32 j = 0; j < 3; ++j) {
                o[k] += (from[j] - world.m[3][j]) * world.m[k][j];
                d[k] += dir[j] * world.m[k][j];
            }
        }
        f32 enter = -1e30f, leave = 1e30f;
        u32 face = 0;
        for (u32 k = 0; k < 3; ++k) {
            if (std::fabs(d[k]) < 1e-9f) {
                if (std::fabs(o[k]) > 1.0f) return {};
                continue;
            }
            f32 t0 = (-1.0f - o[k]) / d[k], t1 = (1.0f - o[k]) / d[k];
            u32 side = 2 * k + 1;  // the -1 face
            if (t0 > t1) {
                std::swap(t0, t1);
                side = 2 * k;
            }
            if (t0 > enter) enter = t0, face = side;
            leave = std::min(leave, t1);
        }
        if (enter > leave || enter < 0.0f) return {};
        RayHit out;
        out.hit = true;
        out.face = face;
        const f32 distance = from[2] + enter - eyeZ;
        out.height = 1.0f - distance / depth;
        std::array<f32, 3> local{};
        local[face / 2] = face % 2 == 0 ? 1.0f : -1.0f;
        std::array<f32, 3> n{};
        for (u32 j = 0; j < 3; ++j)
            for (u32 k = 0; k < 3; ++k) n[j] += local[k] * world.m[k][j];
        out.normal = {-n[0], n[1], -n[2]};
        return out;
    }
    // A texel whose centre lies on the silhouette or on an edge between faces.
    bool onEdge(u32 x, u32 y) const {
        const RayHit centre = cast(x + 0.5f, y + 0.5f);
        for (const auto& [dx, dy] : {std::pair{0.02f, 0.0f}, {-0.02f, 0.0f}, {0.0f, 0.02f}, {0.0f, -0.02f}}) {
            const RayHit near = cast(x + 0.5f + dx, y + 0.5f + dy);
            if (near.hit != centre.hit || near.face != centre.face) return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(IscTest, ATurnedBoxFillsTheTextureWithTheDepthAndNormalThatARayCastThroughTheCameraFinds) {
    uModel* box = modelUnit(nModelFixture::flatBoxes({{{-1, -1, -1}, {1, 1, 1}}}, "isc"));
    ASSERT_NE(box, nullptr);
    const f32 angle = 0.6f, s = std::sin(angle / 2), c = std::cos(angle / 2);
    const f32 axis[3] = {0.4364358f, 0.8728716f, 0.2182179f};
    box->mQuat = KxQuaternion{axis[0] * s, axis[1] * s, axis[2] * s, c};
    box->mPos = KxVector3{0.2f, -0.1f, 0.3f, 0.0f};
    box->move();
    uISC* unit = looking({box});
    // The camera rides on joint 0 of the arm: the world box (1.6, 1.6, 4).
    placeWorldBox(*unit, 1.6f, 1.6f, 4.0f);

    const std::vector<f32> texels = drawnTexels(*unit);
    ASSERT_EQ(texels.size(), size_t(32) * 32 * 4);
    uISC::BoxCamera expected;
    ASSERT_TRUE(uISC::buildBoxCamera({KxMatrix44::identity(), {1.6f, 1.6f, 4.0f, 0.0f}}, expected));
    for (u32 r = 0; r < 4; ++r)
        for (u32 k = 0; k < 4; ++k) EXPECT_NEAR(unit->mViewProj.m[r][k], expected.mViewProj.m[r][k], 1e-5f) << r << k;
    EXPECT_NEAR(unit->mDepthAxis.z, -8.0f, 1e-4f);

    const CubeTwin twin{box->worldMatrix(), 1.6f, 1.6f, -4.0f, 8.0f};
    u32 covered = 0, cleared = 0;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            if (twin.onEdge(x, y)) continue;
            const f32* texel = &texels[(size_t(y) * 32 + x) * 4];
            const RayHit hit = twin.cast(x + 0.5f, y + 0.5f);
            SCOPED_TRACE(testing::Message() << "texel " << x << ", " << y);
            if (!hit.hit) {
                ++cleared;
                EXPECT_EQ((std::array{texel[0], texel[1], texel[2], texel[3]}), (std::array{0.0f, 1.0f, 0.0f, 0.0f}));
                continue;
            }
            ++covered;
            EXPECT_NEAR(texel[3], hit.height, 1e-3f);
            for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(texel[k], hit.normal[k], 0.02f) << k;
        }
    }
    EXPECT_GT(covered, 200u);
    EXPECT_GT(cleared, 200u);
    // Another run reads back the same bits, whatever winding the context
    // had; the back pass adds nothing where the front faces lie nearer.
    EXPECT_EQ(drawnTexels(*unit), texels);
    EXPECT_EQ(drawnTexels(*unit, true), texels);
    unit->mIsc.mUseBack = true;
    EXPECT_EQ(drawnTexels(*unit), texels);
    // With every cluster off only the clear values remain.
    unit->mIsc.setAllClusters(0);
    const std::vector<f32> empty = drawnTexels(*unit);
    for (size_t i = 0; i < empty.size(); i += 4) {
        ASSERT_EQ((std::array{empty[i], empty[i + 1], empty[i + 2], empty[i + 3]}), (std::array{0.0f, 1.0f, 0.0f, 0.0f}))
            << i / 4;
    }
}

// A skinned target is drawn from its own palette, bound as its own draw binds
// it: the arm's bar, moved with its unit, covers the texels over it at its
// plane's height, seen from either side.
TEST_F(IscTest, ASkinnedTargetIsDrawnWhereItsPaletteMovesIt) {
    uModel* arm = modelUnit(nModelFixture::skinnedArm());
    ASSERT_NE(arm, nullptr);
    arm->mPos = KxVector3{-1.0f, 0.2f, 0.0f, 0.0f};
    arm->move();
    uISC* unit = looking({arm});
    placeWorldBox(*unit, 1.6f, 1.6f, 4.0f);
    unit->mIsc.mUseBack = true;
    const std::vector<f32> texels = drawnTexels(*unit);
    ASSERT_EQ(texels.size(), size_t(32) * 32 * 4);
    u32 covered = 0;
    for (u32 y = 0; y < 32; ++y) {
        for (u32 x = 0; x < 32; ++x) {
            // The texel centre's world point; image right is world -x.
            const f32 wx = -1.6f * ((x + 0.5f) / 16.0f - 1.0f), wy = 1.6f * (1.0f - (y + 0.5f) / 16.0f);
            const f32 inside = std::min({wx + 1.0f, 1.0f - wx, wy + 0.3f, 0.7f - wy});
            if (std::fabs(inside) < 0.06f) continue;
            const f32* texel = &texels[(size_t(y) * 32 + x) * 4];
            SCOPED_TRACE(testing::Message() << "texel " << x << ", " << y);
            if (inside < 0.0f) {
                EXPECT_EQ((std::array{texel[0], texel[1], texel[2], texel[3]}), (std::array{0.0f, 1.0f, 0.0f, 0.0f}));
                continue;
            }
            ++covered;
            EXPECT_NEAR(texel[3], 0.5f, 1e-3f);
            EXPECT_NEAR(texel[2], 1.0f, 0.02f);
        }
    }
    EXPECT_GT(covered, 120u);
}

// The near plane lies 1 in front of the box's -z face and the far plane 1
// beyond its +z face: a slab 0.5 inside the -z face is not drawn, one 0.5
// behind the +z face is, below height 0.
TEST_F(IscTest, OnlySurfacesBetweenTheNearAndFarPlanesAreDrawn) {
    const struct {
        f32 z;
        bool drawn;
    } cases[] = {{-3.5f, false}, {-2.5f, true}, {4.5f, true}, {5.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        uModel* slab = modelUnit(nModelFixture::flatBoxes({{{-0.5f, -0.5f, -0.05f}, {0.5f, 0.5f, 0.05f}}}, "isc"));
        ASSERT_NE(slab, nullptr);
        slab->mPos = KxVector3{0.0f, 0.0f, c.z, 0.0f};
        slab->move();
        uISC* unit = looking({slab});
        placeWorldBox(*unit, 1.6f, 1.6f, 4.0f);
        const std::vector<f32> texels = drawnTexels(*unit);
        ASSERT_EQ(texels.size(), size_t(32) * 32 * 4);
        const f32* centre = &texels[(size_t(16) * 32 + 16) * 4];
        if (!c.drawn) {
            EXPECT_EQ((std::array{centre[0], centre[1], centre[2], centre[3]}), (std::array{0.0f, 1.0f, 0.0f, 0.0f}));
            continue;
        }
        // The slab's face towards the eye, 0.05 nearer than its centre.
        EXPECT_NEAR(centre[3], 1.0f - (c.z - 0.05f + 4.0f) / 8.0f, 1e-3f);
        EXPECT_NEAR(centre[2], 1.0f, 0.02f);
    }
}
