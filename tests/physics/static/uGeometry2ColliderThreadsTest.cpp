// Contacts reported to a geometry collider from the main system's workers,
// its delay threads and unregistered threads: each lands in the array of
// its thread slot, the shared slot 40 under a lock. Runs in the
// ThreadSanitizer build too.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "geometry/pair/KxContact.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/static/GeometryColliderSupport.h"
#include "physics/static/cColliderParam.h"

namespace {

using namespace nGeometryUnitTest;

constexpr u32 kContactsPerJob = 4;
constexpr u32 kSharedContacts = 200;

struct ContactRun {
    uGeometry2Collider* mpCollider = nullptr;
    std::atomic<u32> mPerSlot[uGeometry2Collider::THREAD_SLOTS]{};
};

void reportContacts(ContactRun& run, u32 count) {
    KxContact contact;
    contact.separation = -0.25f;
    contact.hit = true;
    for (u32 i = 0; i < count; ++i) {
        uGeometry2Collider::contactCallback(run.mpCollider, uGeometry2Collider::KIND_CONTACT,
                                            &run.mpCollider->getColliderNode(), nullptr, &contact, 0, 0, i, 0,
                                            false);
    }
    run.mPerSlot[jobThreadSlotOf()] += count;
}

void contactJob(void* user, u32) { reportContacts(*static_cast<ContactRun*>(user), kContactsPerJob); }

cColliderNodeParam* pushParam() {
    auto* param = kxNew<cColliderNodeParam>();
    param->mFlgUsePush = true;
    // One collider group: a node filed in several hears of a touch in each.
    param->mColliderType = 1;
    return param;
}

}  // namespace

TEST(uGeometry2ColliderThreads, ContactsLandInTheArraysOfTheirThreadSlots) {
    FakeMachine machine(8);
    TestedMainPtr main = makeTestedMain();
    main->setJobThreadNum(4);
    main->update();
    SbcOwned<sCollision> collision(sCollision::create());
    ColliderRig rig(geo2({{vec(0, 0, 0), 1.0f}}));
    rig.collider->mFlgForceRegistActive = true;
    rig.collider->mDefaultType = 1;
    collision->preUpdate();
    rig.collider->move();
    ContactRun run;
    run.mpCollider = rig.collider.get();

    for (u32 i = 0; i < 32; ++i) main->addParallelJob(&contactJob, &run);
    main->runParallelJobs(0);
    std::vector<u64> tickets;
    for (u32 i = 0; i < 8; ++i) tickets.push_back(main->addDelayJob(&run, &contactJob, 0));
    for (u64 ticket : tickets) main->waitDelayJob(ticket);
    std::vector<std::thread> strangers;
    for (u32 t = 0; t < 2; ++t) strangers.emplace_back([&run] { reportContacts(run, kSharedContacts); });
    for (std::thread& thread : strangers) thread.join();

    u32 slotsUsed = 0;
    for (u32 slot = 0; slot < uGeometry2Collider::THREAD_SLOTS; ++slot) {
        const KxArray* hits = rig.collider->getHits(0, slot);
        ASSERT_NE(hits, nullptr);
        EXPECT_EQ(hits->getLength(), run.mPerSlot[slot].load()) << "slot " << slot;
        slotsUsed += hits->getLength() != 0 ? 1 : 0;
    }
    EXPECT_EQ(run.mPerSlot[uGeometry2Collider::SHARED_SLOT].load(), 2 * kSharedContacts);
    EXPECT_GE(slotsUsed, 3u) << "workers, delay threads and the shared slot";
    u32 delaySlots = 0;
    for (u32 slot = 16; slot < 24; ++slot) delaySlots += run.mPerSlot[slot].load();
    EXPECT_EQ(delaySlots, 8 * kContactsPerJob);

    // The next active filing drops them all.
    collision->update();
    collision->postUpdate();
    collision->preUpdate();
    rig.collider->move();
    for (u32 slot = 0; slot < uGeometry2Collider::THREAD_SLOTS; ++slot) {
        EXPECT_EQ(rig.collider->getHits(0, slot)->getLength(), 0u) << slot;
    }
    collision->update();
    main->stopJobThreads();
}

TEST(uGeometry2ColliderThreads, CollidersPushedIntoEachOtherOnParallelWorkersHearOfEachOther) {
    FakeMachine machine(8);
    TestedMainPtr main = makeTestedMain();
    main->setJobThreadNum(4);
    main->update();
    SbcOwned<sCollision> collision(sCollision::create());
    collision->getCollider().setParallel(true, true);
    std::vector<std::unique_ptr<ColliderRig>> rigs;
    for (u32 i = 0; i < 6; ++i) {
        rigs.push_back(std::make_unique<ColliderRig>(geo2({{vec(f32(i) * 1.5f, 0, 0), 1.0f}}, pushParam())));
    }
    for (u32 frame = 0; frame < 4; ++frame) {
        collision->preUpdate();
        for (auto& rig : rigs) rig->collider->move();
        collision->update();
        collision->postUpdate();
        for (u32 i = 0; i < rigs.size(); ++i) {
            u32 contacts = 0;
            for (u32 slot = 0; slot < uGeometry2Collider::THREAD_SLOTS; ++slot) {
                const KxArray* hits = rigs[i]->collider->getHits(0, slot);
                for (u32 h = 0; hits != nullptr && h < hits->getLength(); ++h) {
                    const auto& contact = *static_cast<const uGeometry2Collider::cContactInfo*>(hits->get(h));
                    EXPECT_EQ(contact.mpHitActiveNode, &rigs[i]->node());
                    ++contacts;
                }
            }
            // Each touches its neighbours on both sides.
            const u32 neighbours = (i > 0 ? 1u : 0u) + (i + 1 < rigs.size() ? 1u : 0u);
            EXPECT_EQ(contacts, neighbours) << "collider " << i << " frame " << frame;
        }
    }
    main->stopJobThreads();
}
