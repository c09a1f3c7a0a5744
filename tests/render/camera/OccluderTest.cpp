#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "camera_fixture/CameraFixture.h"
#include "core/io/KxMemoryStream.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/camera/rOccluder.h"
#include "render/camera/sOccluder.h"
#include "render/camera/uOccluder.h"

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

// A camera at the origin looking down -z.
struct Camera {
    KxMatrix44 viewProjection;
    KxMatrix44 inverse;
    Camera() {
        KxMatrix44 view;
        view.setLookAtRH({0, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0});
        KxMatrix44 projection;
        projection.setPerspectiveFovRH(1.0f, 10000.0f, 1.0f, 1.0f);
        viewProjection = view * projection;
        inverse = kxInverseOrIdentity(viewProjection);
    }
};

// A square of half size `half` facing the camera at depth z, centred on (x, 0).
void square(KxVector3 (&quad)[4], f32 half, f32 z, f32 x = 0.0f) {
    quad[0] = {x + half, half, z, 0};
    quad[1] = {x - half, half, z, 0};
    quad[2] = {x - half, -half, z, 0};
    quad[3] = {x + half, -half, z, 0};
}

Owned<rOccluder> loadOccluders(const std::vector<u8>& bytes, bool* loaded = nullptr) {
    Owned<rOccluder> resource(kxNew<rOccluder>());
    std::vector<u8> copy = bytes;
    KxMemoryStream stream;
    stream.attach(copy.data(), static_cast<u32>(copy.size()), KxMemoryStream::READABLE);
    const bool ok = resource->load(stream);
    if (loaded != nullptr) *loaded = ok;
    return resource;
}

kxfixture::OccQuad fileQuad(f32 half, f32 z) {
    kxfixture::OccQuad quad;
    quad.corners = {{{half, half, z, 0}, {-half, half, z, 0}, {-half, -half, z, 0}, {half, -half, z, 0}}};
    return quad;
}

class OccluderTest : public ::testing::Test {
protected:
    Owned<sOccluder> mpOccluders{kxNew<sOccluder>()};
    std::vector<Owned<uOccluder>> mUnits;
    Camera mCamera;

    uOccluder* addUnit(f32 half, f32 z, f32 x = 0.0f) {
        mUnits.emplace_back(kxNew<uOccluder>());
        square(mUnits.back()->mQuad, half, z, x);
        return mUnits.back().get();
    }
    u32 set() { return mpOccluders->getOccluderSet(mCamera.viewProjection, mCamera.inverse); }
    u32 planeCount(u32 index) {
        u32 first = 0, end = 0;
        mpOccluders->getSetRange(index, first, end);
        return end - first;
    }
    bool hidden(u32 index, const KxVector3& point) {
        u32 first = 0, end = 0;
        mpOccluders->getSetRange(index, first, end);
        for (u32 p = first; p < end; p += sOccluder::VOLUME_PLANES) {
            if (mpOccluders->isInsideVolume(p, point)) return true;
        }
        return false;
    }
};

TEST_F(OccluderTest, UnitsAreRegisteredUpToTheLimitAndARefusedUnitAsksForItsDeletion) {
    for (u32 i = 0; i < sOccluder::UNIT_MAX; ++i) {
        EXPECT_EQ(addUnit(10, -100)->getBeFlag(), cUnit::BE_NEW) << i;
    }
    EXPECT_EQ(mpOccluders->getUnitCount(), 32u);
    uOccluder* refused = addUnit(10, -100);
    EXPECT_EQ(refused->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    EXPECT_EQ(mpOccluders->getUnitCount(), 32u);
    // Destroying a refused unit leaves the registered ones alone.
    mUnits.pop_back();
    EXPECT_EQ(mpOccluders->getUnitCount(), 32u);
    mUnits.erase(mUnits.begin());
    EXPECT_EQ(mpOccluders->getUnitCount(), 31u);
}

TEST_F(OccluderTest, TheResourceQuadsCountAgainstTheUnitLimit) {
    Owned<rOccluder> resource(kxNew<rOccluder>());
    resource->setQuadCount(20);
    mpOccluders->setResource(resource.get());
    for (u32 i = 0; i < 12; ++i) EXPECT_EQ(addUnit(10, -100)->getBeFlag(), cUnit::BE_NEW) << i;
    EXPECT_EQ(addUnit(10, -100)->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    mpOccluders->setResource(nullptr);
}

TEST_F(OccluderTest, AQuadHidesWhatLiesBehindItAndASmallQuadInsideItsVolumeIsDropped) {
    addUnit(50, -100);
    addUnit(10, -200);  // inside the large quad's shadow
    const u32 index = set();
    ASSERT_EQ(index, 1u);
    EXPECT_EQ(planeCount(index), sOccluder::VOLUME_PLANES);
    EXPECT_TRUE(hidden(index, {0, 0, -300, 0}));
    EXPECT_TRUE(hidden(index, {40, -40, -150, 0}));
    EXPECT_FALSE(hidden(index, {0, 0, -50, 0}));     // in front of the quad
    EXPECT_FALSE(hidden(index, {200, 0, -300, 0}));  // beside its shadow
}

TEST_F(OccluderTest, QuadsThatGiveNoVolumeAndDisabledUnitsTakeNoPart) {
    addUnit(10, -0.5f);  // in front of the eye, nearer than the near plane
    uOccluder* edgeOn = addUnit(10, -100);
    edgeOn->mQuad[0] = {0, 10, -90, 0};
    edgeOn->mQuad[1] = {0, 10, -110, 0};
    edgeOn->mQuad[2] = {0, -10, -110, 0};
    edgeOn->mQuad[3] = {0, -10, -90, 0};
    addUnit(50, -100)->setShown(false);
    EXPECT_EQ(set(), 0u);
    EXPECT_EQ(mpOccluders->getInfoCount(), 0u);
}

TEST_F(OccluderTest, NoSetIsBuiltWhenSwitchedOffOrForAnIdentityCamera) {
    addUnit(50, -100);
    mpOccluders->mUseOccluder = false;
    EXPECT_EQ(set(), 0u);
    mpOccluders->mUseOccluder = true;
    const KxMatrix44 identity = KxMatrix44::identity();
    EXPECT_EQ(mpOccluders->getOccluderSet(identity, identity), 0u);
    EXPECT_EQ(mpOccluders->getInfoCount(), 0u);
}

TEST_F(OccluderTest, SetsStopAtTheContextsIndexRangeUntilTheNextPass) {
    addUnit(50, -100);
    for (u32 i = 1; i <= sOccluder::SET_INDEX_MAX; ++i) ASSERT_EQ(set(), i);
    EXPECT_EQ(set(), 0u);
    // The planes of the sets follow each other in the store.
    u32 first = 0, end = 0;
    mpOccluders->getSetRange(2, first, end);
    EXPECT_EQ(first, 5u);
    mpOccluders->beginPass();
    EXPECT_EQ(set(), 1u);
}

TEST_F(OccluderTest, TheOriginAndTheMoverShiftEveryCorner) {
    addUnit(50, -100);
    mpOccluders->setOrigin({}, {0, 0, 10, 0});
    u32 index = set();
    // The quad now lies at z = -90: a point at -95 is behind it.
    EXPECT_TRUE(hidden(index, {0, 0, -95, 0}));
    Owned<uOccluderMover> mover(kxNew<uOccluderMover>());
    mover->mPos = {500, 0, 0, 0};
    mover->update();
    mpOccluders->beginPass();
    index = set();
    EXPECT_FALSE(hidden(index, {0, 0, -300, 0}));
    EXPECT_TRUE(hidden(index, {1500, 0, -300, 0}));  // the shadow widens with distance
    mover.reset();
    const KxMatrix44 identity = KxMatrix44::identity();
    EXPECT_EQ(std::memcmp(&mpOccluders->getOccluderTransform(), &identity, sizeof(KxMatrix44)), 0);
}

TEST_F(OccluderTest, FittingMovesTheFourthCornerOntoThePlane) {
    uOccluder* unit = addUnit(10, -100);
    unit->mQuad[0] = {0, 0, 0, 0};
    unit->mQuad[1] = {10, 0, 0, 0};
    unit->mQuad[2] = {10, 10, 0, 0};
    unit->mQuad[3] = {0, 10, 5, 0};
    unit->fit();
    EXPECT_FLOAT_EQ(unit->mQuad[3].x, 0.0f);
    EXPECT_FLOAT_EQ(unit->mQuad[3].y, 10.0f);
    EXPECT_FLOAT_EQ(unit->mQuad[3].z, 0.0f);
}

TEST_F(OccluderTest, ResourceQuadsOccludeWhateverTheirActiveFlag) {
    kxfixture::OccQuad quad = fileQuad(50, -100);
    quad.active = false;
    bool loaded = false;
    Owned<rOccluder> resource = loadOccluders(kxfixture::writeOcc({quad}), &loaded);
    ASSERT_TRUE(loaded);
    mpOccluders->setResource(resource.get());
    EXPECT_TRUE(hidden(set(), {0, 0, -300, 0}));
    mpOccluders->setResource(nullptr);
}

TEST(OccluderFileTest, LoadsWhatItSavesAndRefusesOtherVersionsAndShortFiles) {
    kxfixture::OccQuad a = fileQuad(50, -100);
    a.corners[2][3] = 7.0f;
    kxfixture::OccQuad b = fileQuad(5, -10);
    b.active = false;
    bool loaded = false;
    Owned<rOccluder> resource = loadOccluders(kxfixture::writeOcc({a, b}), &loaded);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(resource->mOccluderCount, 2u);
    EXPECT_TRUE(resource->getQuad(0)->mActive);
    EXPECT_FALSE(resource->getQuad(1)->mActive);
    EXPECT_FLOAT_EQ(resource->getQuad(0)->mQuad[2].w, 7.0f);
    KxMemoryStream out;
    ASSERT_TRUE(resource->save(out));
    const std::vector<u8> expected = kxfixture::writeOcc({a, b});
    ASSERT_EQ(out.tell(), expected.size());
    EXPECT_EQ(std::memcmp(out.getBuffer(), expected.data(), expected.size()), 0);

    loadOccluders(kxfixture::writeOcc({}), &loaded);
    EXPECT_TRUE(loaded);
    loadOccluders(kxfixture::writeOcc({a}, 3410), &loaded);
    EXPECT_FALSE(loaded);
    std::vector<u8> bytes = kxfixture::writeOcc({a, b});
    bytes.pop_back();
    Owned<rOccluder> kept = loadOccluders(kxfixture::writeOcc({a}));
    std::vector<u8> copy = bytes;
    KxMemoryStream stream;
    stream.attach(copy.data(), static_cast<u32>(copy.size()), KxMemoryStream::READABLE);
    EXPECT_FALSE(kept->load(stream));
    EXPECT_EQ(kept->mOccluderCount, 1u);
    // A count no file could hold is refused before anything is allocated.
    bytes = kxfixture::writeOcc({a});
    bytes[8] = bytes[9] = bytes[10] = bytes[11] = 0xFF;
    loadOccluders(bytes, &loaded);
    EXPECT_FALSE(loaded);
}

}  // namespace
