#include "physics/static/nGeometryResourceGraph.h"

#include "core/container/KxArray.h"
#include "core/io/KxStream.h"
#include "core/object/KxObject.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "physics/collision/nCollisionGeometry.h"

namespace nGeometryResource {

namespace {

// Embedded objects looked into for pointers, at most this deep.
constexpr u32 kLeafDepth = 4;

bool holdsNoObject(KxObject& object, u32 depth) {
    if (depth == 0) return false;
    KxPropertyList list;
    object.buildPropertyList(list);
    for (KxProperty* p = list.first(); p != nullptr; p = p->mNext) {
        if (p->getType() == KX_PROP_TYPE_CLASSREF && p->getObject() != nullptr) return false;
        if (p->getType() == KX_PROP_TYPE_CLASS) {
            KxObject* embedded = p->getObject();
            if (embedded != nullptr && embedded != &object && !holdsNoObject(*embedded, depth - 1)) return false;
        }
    }
    return true;
}

// Lets `object` forget every object it holds without deleting any: owning
// arrays are emptied, entries drop their shape, object fields go null, and
// embedded objects do the same. Properties the serialiser does not read
// (transient) hold nothing a read made and are left alone.
void forgetHeld(KxObject& object, u32 depth) {
    if (depth == 0) return;
    if (object.isKindOf(&KxArray::DTI)) {
        forgetElements(static_cast<KxArray&>(object));
        return;
    }
    if (object.isKindOf(&nCollision::cGeometry::DTI)) {
        auto& entry = static_cast<nCollision::cGeometry&>(object);
        entry.mpGeometry = nullptr;
        entry.mLocalAllocate = false;
    }
    KxPropertyList list;
    object.buildPropertyList(list);
    for (KxProperty* p = list.first(); p != nullptr; p = p->mNext) {
        if ((p->mAttr & KX_PROP_TRANSIENT) != 0 || p->isAccessor()) continue;
        if (p->getType() == KX_PROP_TYPE_CLASSREF) {
            const u64 count = p->mCount > 1 ? p->mCount : 1;
            for (u64 i = 0; i < count; ++i) {
                p->mIndex = static_cast<u32>(i);
                p->setU64(0);
            }
        } else if (p->getType() == KX_PROP_TYPE_CLASS) {
            KxObject* embedded = p->getObject();
            if (embedded != nullptr && embedded != &object) forgetHeld(*embedded, depth - 1);
        }
    }
}

void recordMade(void* context, KxObject* made) { static_cast<cMadeObjects*>(context)->add(made); }

bool takeOverDeleted(void* context, KxObject* deleted) {
    return static_cast<cMadeObjects*>(context)->takeOver(deleted);
}

}  // namespace

void cMadeObjects::add(KxObject* object) {
    if (mMade.insert(object).second) mObjects.push_back(object);
}

bool cMadeObjects::reach(const KxObject* object, const KxDTI& kind) {
    if (object == nullptr) return true;
    return mMade.count(object) != 0 && object->isKindOf(&kind) && mReached.insert(object).second;
}

bool cMadeObjects::reachLeaf(KxObject* object) {
    return reach(object, KxObject::DTI) && (object == nullptr || holdsNoObject(*object, kLeafDepth));
}

void cMadeObjects::discard(bool refused, KxObject& root) {
    if (refused) {
        mReached.clear();
        forgetHeld(root, kLeafDepth);
    }
    // What is not kept forgets what it holds first, so that each object is
    // deleted once, here, and none that is kept.
    for (KxObject* object : mObjects) {
        if (mReached.count(object) == 0) forgetHeld(*object, kLeafDepth);
    }
    for (KxObject* object : mObjects) {
        if (mReached.count(object) == 0) kxDelete(object);
    }
    mObjects.clear();
    mMade.clear();
    mReached.clear();
}

void forgetElements(KxArray& array) {
    array.setAutoDelete(false);
    array.resize(0);
    array.setAutoDelete(true);
}

bool readHeader(KxStream& stream, u32 magic, u32 version) {
    u32 words[2] = {};
    if (stream.read(words, sizeof(words)) != sizeof(words)) return false;
    return words[0] == magic && words[1] == version;
}

bool cHeaderFields::read(KxStream& stream, u32 magic, u32 version) {
    mMagic = 0;
    mVersion = 0;
    if (!readHeader(stream, magic, version)) return false;
    mMagic = magic;
    mVersion = version;
    return true;
}

bool cHeaderFields::write(KxStream& stream, u32 magic, u32 version, KxObject& root) {
    mMagic = magic;
    mVersion = version;
    return writeFile(stream, magic, version, root);
}

void cHeaderFields::addProperties(KxPropertyList& list, KxObject* owner) {
    list.add(KxProperty::field(owner, "mMagic", KX_PROP_TYPE_U32, &mMagic, KX_PROP_READONLY));
    list.add(KxProperty::field(owner, "mVersion", KX_PROP_TYPE_U32, &mVersion, KX_PROP_READONLY));
}

bool readGraph(KxStream& stream, KxObject& root, cMadeObjects& made) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    serializer.setMadeHook(recordMade, &made);
    serializer.setTakeOverHook(takeOverDeleted);
    return serializer.readBinary(&stream, 0, &root) != nullptr;
}

bool writeFile(KxStream& stream, u32 magic, u32 version, KxObject& root) {
    const u32 words[2] = {magic, version};
    if (stream.write(words, sizeof(words)) != sizeof(words)) return false;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.writeBinary(&stream, 0, &root, KxObjectSerializer::MODE_NORMAL, root.getDTI());
}

}  // namespace nGeometryResource
