// Loads fuzzer bytes as a geometry resource chosen by their magic ("geo2",
// "geo3", "geog"; any other magic must be refused by all three). A resource
// that loads has one node updated on a two-joint model (every entry's world
// copy of its own shape's class), is saved, and loads again with the same
// counts. A geo2 or geog that loads also drives the geometry units and their
// colliders, which read the parameters among its add-ons. With KX_FUZZ_WRITE_SEEDS set the target writes its seeds, made by
// the resources' own save, and exits.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TextureFuzzSupport.h"
#include "fuzz/FuzzSeeds.h"
#include "core/io/KxMemoryStream.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomSphere.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model_fixture/ModelWriter.h"
#include "physics/collision/nCollisionGeometryJointGroup.h"
#include "physics/collision/nCollisionMotionSequenceSupport.h"
#include "physics/static/rGeometry2.h"
#include "physics/static/rGeometry2Group.h"
#include "physics/static/rGeometry3.h"
#include "physics/static/cColliderParam.h"
#include "physics/static/nScrGeometryParam.h"
#include "physics/static/uGeometry2Collider.h"
#include "physics/static/uGeometry2Group.h"

namespace {

sRender* gRender = nullptr;
rModel* gModel = nullptr;
uModel* gUnit = nullptr;

rModel* twoJointModel() {
    std::vector<uint8_t> bytes = nModelFixture::writeModel(nModelFixture::jointTree(2));
    rModel* model = kxNew<rModel>();
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    if (!model->load(stream) || !model->postLoad()) abort();
    return model;
}

template <class R>
std::vector<uint8_t> saveOf(R& resource) {
    KxMemoryStream stream;
    if (!resource.save(stream)) abort();
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}

template <class R>
bool loadOf(R& resource, const uint8_t* data, size_t size) {
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    return resource.load(stream);
}

void checkWorldCopies(const rGeometry2::cGeometryArray& node) {
    for (u32 i = 0; i < node.getGeometryNum(); ++i) {
        const rGeometry2::cGeometry* entry = node.getEntry(i);
        if (entry == nullptr || entry->mpGeometry == nullptr) continue;
        if (entry->mpAttachGeometry == nullptr ||
            entry->mpAttachGeometry->getDTI()->getId() != entry->mpGeometry->getDTI()->getId()) {
            abort();
        }
    }
}

void driveNode(rGeometry2::cGeometryArray* node) {
    if (node == nullptr) return;
    checkWorldCopies(*node);
    node->setAttachModel(gUnit);
    node->update();
    node->setAttachModel(nullptr);
}

// A geometry unit on the model over the resource, with a collider on it:
// every node entry points at the unit's world copy.
void driveUnits(rGeometry2* resource) {
    uGeometry2* unit = uGeometry2::construct(uGeometry2::allocate());
    uGeometry2Collider* collider = kxNew<uGeometry2Collider>();
    if (unit == nullptr || collider == nullptr) abort();
    unit->setOwner(gUnit);
    unit->setResource(resource);
    collider->setAttachGeometry(unit);
    unit->move();
    collider->move();
    sCollision::Node& node = collider->getColliderNode();
    if (node.getGeometryNum() != unit->getGeometryCount()) abort();
    for (u32 i = 0; i < node.getGeometryNum(); ++i) {
        if (node.getGeometry(i) != unit->getWorldGeometry(i)) abort();
    }
    collider->isRegistActive();
    unit->addPosition({1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    kxDelete(collider);
    kxDelete(unit);
}

void driveGroup(rGeometry2Group* resource) {
    uGeometry2Group* group = uGeometry2Group::construct(uGeometry2Group::allocate());
    uGeometry2GroupCollider* colliders = kxNew<uGeometry2GroupCollider>();
    if (group == nullptr || colliders == nullptr) abort();
    group->setOwner(gUnit);
    group->setResource(resource);
    if (group->getUnitCount() != resource->getGeometryCount()) abort();
    colliders->setGeometryGroupUnit(group);
    group->move();
    colliders->move();
    if (colliders->getColliderCount() != group->getUnitCount()) abort();
    kxDelete(colliders);
    kxDelete(group);
}

template <class R>
R* reloaded(R& resource) {
    const std::vector<uint8_t> bytes = saveOf(resource);
    R* again = kxNew<R>();
    if (!loadOf(*again, bytes.data(), bytes.size())) abort();
    return again;
}

void fuzzGeo2(const uint8_t* data, size_t size) {
    rGeometry2* resource = kxNew<rGeometry2>();
    if (loadOf(*resource, data, size) && resource->getGeometryArray() != nullptr) {
        driveNode(resource->getGeometryArray());
        driveUnits(resource);
        rGeometry2* again = reloaded(*resource);
        if (again->getGeometryCount() != resource->getGeometryCount()) abort();
        kxDelete(again);
    } else if (resource->getGeometryArray() != nullptr) {
        abort();
    }
    kxDelete(resource);
}

void fuzzGeo3(const uint8_t* data, size_t size) {
    rGeometry3* resource = kxNew<rGeometry3>();
    if (loadOf(*resource, data, size)) {
        if (nCollision::cGeometryJointGroup* group = resource->getGroup(0)) group->update();
        for (u32 id = 0; id < resource->getUniqueIDTableNum(); ++id) resource->getGroupById(id);
        rGeometry3* again = reloaded(*resource);
        if (again->getGroupCount() != resource->getGroupCount()) abort();
        kxDelete(again);
    } else if (resource->getGroupCount() != 0) {
        abort();
    }
    kxDelete(resource);
}

void fuzzGeog(const uint8_t* data, size_t size) {
    rGeometry2Group* resource = kxNew<rGeometry2Group>();
    if (loadOf(*resource, data, size)) {
        for (u32 i = 0; i < resource->getGeometryCount(); ++i) {
            const rGeometry2* member = resource->getGeometry(i);
            if (member != nullptr && !member->hasParentResource()) abort();
        }
        if (rGeometry2* first = resource->getGeometry(0)) driveNode(first->getGeometryArray());
        driveGroup(resource);
        rGeometry2Group* again = reloaded(*resource);
        if (again->getGeometryCount() != resource->getGeometryCount()) abort();
        kxDelete(again);
    } else if (resource->getGeometryCount() != 0) {
        abort();
    }
    kxDelete(resource);
}

// ---- Seeds ----

rGeometry2* seedGeo2(u32 shapes) {
    rGeometry2* resource = kxNew<rGeometry2>();
    auto* node = kxNew<rGeometry2::cGeometryArray>();
    resource->setGeometryArray(node);
    KxGeomSphere ball;
    ball.mSphere = {{0.0f, 0.5f, 0.0f}, 0.5f};
    KxGeomCapsule pill;
    pill.mCapsule = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, 0.25f};
    KxGeomLineSweptSphere sweep;
    sweep.mCapsule = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.3f};
    KxGeometry* kinds[3] = {&ball, &pill, &sweep};
    for (u32 i = 0; i < shapes; ++i) {
        node->registGeometry(kinds[i % 3], true);
        rGeometry2::cGeometry* entry = node->getEntry(i);
        entry->mAttachMode = static_cast<u8>(i % 4);
        entry->mJointNo0 = static_cast<u8>(i % 2);
        entry->mJointNo1 = 1;
    }
    node->getEntry(0)->setAddonObject(kxNew<nCollision::cMotionSequenceSupport>());
    if (shapes > 1) node->getEntry(1)->setAddonObject(kxNew<cColliderGeometryParam>());
    if (shapes > 2) node->getEntry(2)->setAddonObject(kxNew<nCollision::cScrGeometryParam>());
    auto* param = kxNew<cColliderNodeParam>();
    param->mFlgUsePush = true;
    param->mGroup = 5;
    node->setAddonObject(param);
    node->mFlgEnableSequence = true;
    node->mTargetSequenceBitIndex = 2;
    return resource;
}

template <class R>
void writeSeed(const std::string& path, R& resource) {
    writeFuzzSeed(path, saveOf(resource));
}

void writeSeeds(const std::string& folder) {
    rGeometry2* geo2 = seedGeo2(3);
    writeSeed(folder + "/shapes.geo2", *geo2);
    kxDelete(geo2);

    rGeometry3* geo3 = kxNew<rGeometry3>();
    for (u32 i = 0; i < 2; ++i) {
        auto* group = kxNew<nCollision::cGeometryJointGroup>();
        KxGeomSphere ball;
        ball.mSphere = {{0.0f, f32(i), 0.0f}, 0.5f};
        group->registGeometry(&ball, true);
        group->ensureMotionSequenceSupport();
        geo3->addGroup(group);
    }
    geo3->resizeUniqueIDTable(3);
    geo3->setUniqueIDTable(1, 0);
    geo3->setUniqueIDTable(0, 2);
    writeSeed(folder + "/groups.geo3", *geo3);
    kxDelete(geo3);

    rGeometry2Group* geog = kxNew<rGeometry2Group>();
    geog->addGeometry(seedGeo2(1));
    geog->addGeometry(seedGeo2(2));
    writeSeed(folder + "/members.geog", *geog);
    kxDelete(geog);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRender = startFuzzRender();
    gModel = twoJointModel();
    gUnit = kxNew<uModel>();
    gUnit->setModel(gModel);
    if (gUnit->getJointNum() != 2) abort();
    if (const char* seeds = fuzzSeedFolder()) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    u32 magic = 0;
    if (size >= 4) std::memcpy(&magic, data, 4);
    switch (magic) {
        case rGeometry2::MAGIC: fuzzGeo2(data, size); break;
        case rGeometry3::MAGIC: fuzzGeo3(data, size); break;
        case rGeometry2Group::MAGIC: fuzzGeog(data, size); break;
        default:
            // Every reader refuses another magic.
            fuzzGeo2(data, size);
            fuzzGeo3(data, size);
            fuzzGeog(data, size);
            break;
    }
    return 0;
}
