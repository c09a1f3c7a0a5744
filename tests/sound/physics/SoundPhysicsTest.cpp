#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "sound/physics/rSoundPhysicsJoint.h"
#include "sound/physics/rSoundPhysicsList.h"
#include "sound/physics/rSoundPhysicsRigidBody.h"
#include "sound/physics/rSoundPhysicsSoftBody.h"
#include "sound/support/SoundResourceManager.h"
#include "sound/support/SoundResourceTest.h"

namespace {

using Rigid = rSoundPhysicsRigidBody;
using Soft = rSoundPhysicsSoftBody;

template <class T> T* entry(KxArray& array) {
    T* e = kxNew<T>();
    array.push(e);
    return e;
}

// The description saved through the binary object form and loaded again.
template <class T> void reload(T& from, OwnedResource<T>& to) {
    bool saved = false;
    std::vector<u8> bytes = savedBytes(from, &saved);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(to.load(std::move(bytes)));
}

class SoundPhysicsTest : public SoundResourceManagerTest {};

TEST_F(SoundPhysicsTest, SoftBodyChoosesTheHighestDistanceReached) {
    OwnedResource<Soft> empty;
    OwnedResource<Soft> emptyCopy;
    reload(*empty.p, emptyCopy);
    EXPECT_EQ(emptyCopy->getMinDistance(), 100.0f);

    OwnedResource<Soft> body;
    for (f32 d : {1.0f, 5.0f, 3.0f}) {
        auto* e = entry<Soft::cSoundPhysicsRequestData>(body->entries());
        e->mId = 2, e->mDistance = d, e->mRequest.mReqNo = static_cast<u32>(d * 10);
    }
    entry<Soft::cSoundPhysicsRequestData>(body->entries())->mId = 64; // beyond the table
    OwnedResource<Soft> loaded;
    reload(*body.p, loaded);
    EXPECT_EQ(loaded->getMinDistance(), 0.0f);
    const s32 first = loaded->firstIndexOf(2);
    ASSERT_GE(first, 0);
    EXPECT_EQ(loaded->getEntry(first)->mDistance, 5.0f);
    EXPECT_EQ(loaded->getEntry(first + 1)->mDistance, 3.0f);
    EXPECT_EQ(loaded->getEntry(first + 2)->mDistance, 1.0f);
    ASSERT_NE(loaded->choose(2, 4.0f), nullptr);
    EXPECT_EQ(loaded->choose(2, 4.0f)->mRequest.mReqNo, 30u);
    EXPECT_EQ(loaded->choose(2, 0.5f), nullptr);
    EXPECT_EQ(loaded->firstIndexOf(64), -1);
    EXPECT_EQ(loaded->convertId(64), -1);
    EXPECT_EQ(loaded->convertId(5), 5);
}

TEST_F(SoundPhysicsTest, RigidBodyTablesByMaterial) {
    OwnedResource<Rigid> body;
    for (s8 material : {3, 3, -1, 64, -2}) {
        entry<Rigid::cSoundFirstRequestData>(body->entries(Rigid::FIRST))->mTargetMaterialNo = material;
    }
    for (f32 speed : {1.0f, 4.0f, 2.0f}) {
        auto* e = entry<Rigid::cSoundSlideRequestData>(body->entries(Rigid::SLIDE));
        e->mTargetMaterialNo = 5, e->mSpeed = speed;
    }
    entry<Rigid::cSoundSlideRequestData>(body->entries(Rigid::SLIDE))->mTargetMaterialNo = 9;
    body->mIsUsingMaterialNo[Rigid::FINISH] = false;
    entry<Rigid::cSoundFinishRequestData>(body->entries(Rigid::FINISH))->mTargetMaterialNo = 1;
    OwnedResource<Rigid> loaded;
    reload(*body.p, loaded);
    EXPECT_EQ(loaded->getTableEntry(Rigid::FIRST, 3), 1); // the second of material 3
    EXPECT_EQ(loaded->getTableEntry(Rigid::FIRST, Rigid::ANY_MATERIAL), 2);
    for (u32 m = 0; m < Rigid::TABLE_SIZE; ++m) {
        if (m != 3 && m != Rigid::ANY_MATERIAL) {
            EXPECT_EQ(loaded->getTableEntry(Rigid::FIRST, m), -1) << m;
        }
    }
    // Slides sorted by material, higher first, then by speed, higher first.
    EXPECT_EQ(loaded->getTableEntry(Rigid::SLIDE, 9), 0);
    const s32 five = loaded->getTableEntry(Rigid::SLIDE, 5);
    ASSERT_EQ(five, 1);
    const KxArray& slides = loaded->getEntries(Rigid::SLIDE);
    EXPECT_EQ(static_cast<Rigid::cSoundSlideRequestData*>(slides.get(1))->mSpeed, 4.0f);
    EXPECT_EQ(static_cast<Rigid::cSoundSlideRequestData*>(slides.get(3))->mSpeed, 1.0f);
    EXPECT_FALSE(loaded->mIsUsingMaterialNo[Rigid::FINISH]);
    EXPECT_EQ(loaded->getTableEntry(Rigid::FINISH, 1), -1);
    // A release puts everything back.
    loaded->unload();
    EXPECT_EQ(loaded->getEntries(Rigid::FIRST).getLength(), 0u);
    EXPECT_TRUE(loaded->mIsUsingMaterialNo[Rigid::FINISH]);
    EXPECT_EQ(loaded->getTableEntry(Rigid::FIRST, 3), -1);
}

TEST_F(SoundPhysicsTest, RevolutionIsShownInTurns) {
    Rigid::cSoundRollRequestData roll;
    KxPropertyList list;
    roll.buildPropertyList(list);
    KxProperty* revolution = list.findByName("Revolution");
    ASSERT_NE(revolution, nullptr);
    revolution->setF32(1.0f);
    EXPECT_EQ(roll.mRevolution, 6.2831855f);
    EXPECT_FLOAT_EQ(revolution->getAsFloat(), 1.0f);
}

TEST_F(SoundPhysicsTest, JointNumbersBeyondTheTableGetNoEntry) {
    OwnedResource<rSoundPhysicsJoint> joint;
    for (u32 number : {7u, 500u, 7u}) {
        auto* e = entry<rSoundPhysicsJoint::cSoundJointRequestData>(joint->entries());
        e->mJointNo = number, e->mSpeed = static_cast<f32>(joint->entries().getLength());
    }
    OwnedResource<rSoundPhysicsJoint> loaded;
    reload(*joint.p, loaded);
    EXPECT_EQ(loaded->firstIndexOf(500), -1);
    EXPECT_EQ(loaded->firstIndexOf(7), 1);
    ASSERT_NE(loaded->choose(7, 10.0f), nullptr);
    EXPECT_EQ(loaded->choose(7, 10.0f)->mSpeed, 3.0f);
    EXPECT_EQ(loaded->choose(7, 2.0f)->mSpeed, 1.0f);
    EXPECT_EQ(loaded->choose(7, 2.0f)->mSoundJointNo, -1);
}

std::vector<u8> listFile(u32 count, const std::vector<std::string>& paths, u32 tag = rSoundPhysicsList::TAG) {
    std::vector<u8> bytes(16 + 65 * 4);
    const u32 header[4] = {tag, rSoundPhysicsList::VERSION, 0, count};
    std::memcpy(bytes.data(), header, sizeof(header));
    for (u32 i = 0; i < 65; ++i) {
        const s32 value = i == 0 ? 0 : -1;
        std::memcpy(bytes.data() + 16 + 4 * i, &value, 4);
    }
    for (const std::string& p : paths) bytes.insert(bytes.end(), p.c_str(), p.c_str() + p.size() + 1);
    return bytes;
}

TEST_F(SoundPhysicsTest, ListLoadsItsBodiesAndRefusesBadFiles) {
    OwnedResource<Rigid> body;
    entry<Rigid::cSoundFirstRequestData>(body->entries(Rigid::FIRST))->mTargetMaterialNo = 2;
    bool saved = false;
    writeResource("physics\\box", "sprr", savedBytes(*body.p, &saved));
    ASSERT_TRUE(saved);

    OwnedResource<rSoundPhysicsList> list;
    ASSERT_TRUE(list.load(listFile(2, {"physics\\box", "physics\\missing"})));
    EXPECT_EQ(list->getCount(), 2u);
    ASSERT_NE(list->getBody(0), nullptr);
    EXPECT_EQ(list->getBody(0)->getTableEntry(Rigid::FIRST, 2), 0);
    EXPECT_EQ(list->getBody(1), nullptr);
    EXPECT_EQ(list->getTableEntry(0), 0);
    EXPECT_EQ(list->getTableEntry(1), -1);

    EXPECT_FALSE(list.load(listFile(66, {})));
    EXPECT_FALSE(list.load(listFile(1, {std::string(256, 'a')})));
    EXPECT_TRUE(list.load(listFile(1, {std::string(255, 'a')})));
    EXPECT_FALSE(list.load(listFile(1, {"a"}, 0x12345678)));
    EXPECT_EQ(list->getCount(), 0u);
    EXPECT_FALSE(list.load({}));
}

} // namespace
