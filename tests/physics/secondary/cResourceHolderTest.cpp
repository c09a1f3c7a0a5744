// The soft body's resource holder: its one reference, and the collision
// sound it looks up in a held sound-physics table.
#include <bit>
#include <optional>

#include "app/unit/uCoord.h"
#include "physics/secondary/SoftBodyTestSupport.h"
#include "physics/secondary/cResourceHolder.h"
#include "sound/physics/rSoundPhysicsSoftBody.h"
#include "sound/support/ManualSound.h"
#include "sound/support/SoundResourceTest.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/sSound.h"

namespace {

rSoundPhysicsSoftBody::cSoundPhysicsRequestData* soundEntry(u32 category, f32 threshold, u32 number) {
    auto* entry = kxNew<rSoundPhysicsSoftBody::cSoundPhysicsRequestData>();
    entry->mId = category;
    entry->mDistance = threshold;
    entry->mRequest.mReqNo = number;
    return entry;
}

}  // namespace

TEST_F(SoftBodyTest, TheResourceHolderKeepsOneReferenceOfItsOwn) {
    OwnedResource<rSoundPhysicsSoftBody> first;
    OwnedResource<rSoundPhysicsSoftBody> second;
    {
        cResourceHolder holder;
        EXPECT_EQ(holder.get(), nullptr);
        holder.set(first.p);
        holder.set(first.p);
        EXPECT_EQ(first.p->getRefCount(), 2) << "holding it again keeps one reference";
        holder.set(nullptr);
        EXPECT_EQ(holder.get(), first.p) << "null is ignored";
        holder.set(second.p);
        EXPECT_EQ(first.p->getRefCount(), 1);
        EXPECT_EQ(second.p->getRefCount(), 2);
    }
    EXPECT_EQ(second.p->getRefCount(), 1) << "the holder's end releases it";
}

TEST_F(SoftBodyTest, TheCollisionSoundIsTheSurfacesFirstEntryTheSpeedReachesAtTheJoint) {
    kxtest::ManualSound sound;
    rSoundPhysicsSoftBody source;
    source.mIdConvTbl[7] = 3;  // surface 7 sounds as category 3
    for (auto* entry : {soundEntry(3, 150.0f, 32), soundEntry(3, 300.0f, 31), soundEntry(4, 10.0f, 41)}) {
        source.entries().push(entry);
    }
    // The request outlives the table whose entries hold it.
    OwnedResource<rSoundPhysicsSoftBody> request;
    OwnedResource<rSoundPhysicsSoftBody> table(savedBytes(source));
    ASSERT_TRUE(table.load());
    for (u32 i = 0; i < table->entries().getLength(); ++i) {
        static_cast<rSoundPhysicsSoftBody::cSoundPhysicsRequestData*>(table->entries().get(i))
            ->setSoundRequest(request.p);
    }
    EXPECT_EQ(table->getCategory(7), 3);
    EXPECT_EQ(table->getCategory(64), -1);
    // A category's first entry is its largest threshold.
    const auto* first = table->getEntry(table->getFirstEntry(3));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mId, 3u);
    EXPECT_EQ(first->mDistance, 300.0f);
    ASSERT_NE(table->getEntry(table->getFirstEntry(4)), nullptr);
    EXPECT_EQ(table->getEntry(table->getFirstEntry(4))->mId, 4u);

    cResourceHolder holder;
    uCoord model;
    model.mPos = {1.0f, 2.0f, 3.0f, 0.0f};
    model.updateLocalMatrix();
    model.updateWorldMatrix();
    EXPECT_FALSE(holder.playCollisionSound(7, 400.0f, &model, 0, 9)) << "nothing held";
    holder.set(table.p);

    struct Case {
        const char* mWhat;
        u32 mSurface;
        f32 mSpeed;
        u64 mOwner;
        std::optional<s32> mNumber;
    };
    const Case cases[] = {
        {"above both thresholds", 7, 400.0f, 9, 31},
        {"between them", 7, 200.0f, 9, 32},
        {"at the lower one", 7, 150.0f, 9, 32},
        {"below every threshold of its category, though another category has a lower one", 7, 100.0f, 9, std::nullopt},
        {"a surface whose category has no entries", 8, 400.0f, 9, std::nullopt},
        {"surface 64", 64, 400.0f, 9, std::nullopt},
        {"no owner", 7, 400.0f, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(holder.playCollisionSound(c.mSurface, c.mSpeed, &model, 0, c.mOwner), c.mNumber.has_value())
            << c.mWhat;
        std::vector<sSound::Request> filed;
        sound.p->getSeRing().forEachPending([&](const sSound::Request& r) { filed.push_back(r); });
        sound.p->getSeRing().clear();
        if (!c.mNumber) {
            EXPECT_TRUE(filed.empty()) << c.mWhat;
            continue;
        }
        ASSERT_EQ(filed.size(), 1u) << c.mWhat;
        EXPECT_EQ(filed[0].mNumber, *c.mNumber) << c.mWhat;
        EXPECT_EQ(filed[0].mpResource, request.p) << c.mWhat;
        EXPECT_EQ(filed[0].mOwner, c.mOwner) << c.mWhat;
        EXPECT_EQ(filed[0].mParams.mX, std::bit_cast<u32>(1.0f)) << c.mWhat << ": at the joint";
        EXPECT_EQ(filed[0].mParams.mZ, std::bit_cast<u32>(3.0f)) << c.mWhat;
    }

    // A held resource of another kind is never read as a table.
    OwnedResource<rDeformWeightMap> other;
    cResourceHolder wrongKind;
    wrongKind.set(other.p);
    EXPECT_FALSE(wrongKind.playCollisionSound(7, 400.0f, &model, 0, 9));
}
