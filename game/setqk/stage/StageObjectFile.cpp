#include "game/setqk/stage/StageObjectFile.h"

#include <cstdio>

#include "app/resource/cResource.h"
#include "core/object/KxObject.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"

namespace nQK {

namespace {

struct ElementNames {
    char text[StageObjectFile::ELEMENT_NAME_NUM][4];
    ElementNames() {
        for (u32 i = 0; i < StageObjectFile::ELEMENT_NAME_NUM; ++i) {
            std::snprintf(text[i], sizeof(text[i]), i < 100 ? "%02u" : "%03u", i);
        }
    }
};

// The resource base's properties that belong to the resource manager (the
// key, the reference count, size, attributes and the state word): a file
// saved from a resource holds them too, and reading them into a live
// resource would change its key, its count and its state under the manager.
// They are kept across the read.
class ManagerState {
public:
    explicit ManagerState(KxObject* self) {
        if (!self->isKindOf(&cResource::DTI)) return;
        self->buildPropertyList(mList);
        for (u32 i = 0; i < kCount; ++i) {
            mProperty[i] = mList.findByName(kNames[i]);
            if (mProperty[i] == nullptr) continue;
            mValue[i] = i == 0 ? mProperty[i]->getU64() : mProperty[i]->getU32();
        }
    }
    ~ManagerState() {
        for (u32 i = 0; i < kCount; ++i) {
            if (mProperty[i] == nullptr) continue;
            if (i == 0) {
                mProperty[i]->setU64(mValue[i]);
            } else {
                mProperty[i]->setU32(u32(mValue[i]));
            }
        }
    }
    ManagerState(const ManagerState&) = delete;
    ManagerState& operator=(const ManagerState&) = delete;

private:
    static constexpr u32 kCount = 7;
    static constexpr const char* kNames[kCount] = {"mID", "mRefCount", "mSize", "mAttr", "mTag", "mState", "mQuality"};
    KxPropertyList mList;
    KxProperty* mProperty[kCount] = {};
    u64 mValue[kCount] = {};
};

}  // namespace

bool StageObjectFile::read(KxStream& stream, u16 type, KxObject* self, const KxDTI* const* kinds, u32 count) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    serializer.setAllowedClasses(kinds, count);
    const ManagerState kept(self);
    return serializer.readBinary(&stream, type, self) != nullptr;
}

bool StageObjectFile::write(KxStream& stream, u16 type, KxObject* self) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.writeBinary(&stream, type, self, KxObjectSerializer::MODE_NORMAL, self->getDTI());
}

const char* StageObjectFile::elementName(u32 index) {
    static const ElementNames names;
    return index < ELEMENT_NAME_NUM ? names.text[index] : "";
}

}  // namespace nQK
