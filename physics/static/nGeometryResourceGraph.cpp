#include "physics/static/nGeometryResourceGraph.h"

#include "core/container/KxArray.h"
#include "core/io/KxStream.h"
#include "core/object/KxObject.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"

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

void recordMade(void* context, KxObject* made) { static_cast<cMadeObjects*>(context)->add(made); }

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

void cMadeObjects::discard(bool refused, void (*forget)(KxObject& object)) {
    if (refused) {
        mReached.clear();
        for (KxObject* object : mObjects) forget(*object);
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

bool readGraph(KxStream& stream, KxObject& root, cMadeObjects& made) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    serializer.setMadeHook(recordMade, &made);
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
