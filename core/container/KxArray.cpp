#include "core/container/KxArray.h"

#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(KxArray, KxObject, 0);
KX_DEFINE_CLASS(KxHeapArray, KxArray, 0);

namespace {

constexpr u32 kBufferAlignment = 16;

KxAllocator* bufferAllocator() { return kxAllocatorOf(&KxArray::DTI); }

}  // namespace

void* kxArrayAlloc(u64 size, u32 alignment) {
    KxAllocator* allocator = bufferAllocator();
    return allocator != nullptr ? allocator->allocTagged(size, alignment, KxArray::DTI.getId()) : nullptr;
}

void kxArrayFree(void* block) {
    if (KxAllocator* allocator = bufferAllocator()) {
        allocator->free(block);
    }
}

KxArray::~KxArray() {
    if (mAutoDelete) {
        deleteAll(true);
    } else {
        freeBuffer();
    }
}

void KxArray::freeBuffer() {
    kxArrayFree(mpArray);
    mpArray = nullptr;
    mLength = 0;
    mCapacity = 0;
}

bool KxArray::reserve(u32 capacity) {
    if (capacity < mLength) {
        capacity = mLength;
    }
    KxObject** buffer = nullptr;
    if (capacity != 0) {
        KxAllocator* allocator = bufferAllocator();
        if (allocator == nullptr) {
            return false;
        }
        buffer = static_cast<KxObject**>(allocator->alloc(u64{capacity} * sizeof(KxObject*), kBufferAlignment));
        if (buffer == nullptr) {
            return false;
        }
        std::memset(buffer, 0, u64{capacity} * sizeof(KxObject*));
        if (mLength != 0) {
            std::memcpy(buffer, mpArray, u64{mLength} * sizeof(KxObject*));
        }
    }
    kxArrayFree(mpArray);
    mpArray = buffer;
    mCapacity = capacity;
    return true;
}

bool KxArray::push(KxObject* object) {
    if (mLength == mCapacity && (mCapacity > UINT32_MAX - GROWTH || !reserve(mCapacity + GROWTH))) {
        return false;
    }
    mpArray[mLength++] = object;
    return true;
}

bool KxArray::append(const KxArray& other) {
    const u32 added = other.mLength;  // read first: `other` may be this array
    if (added > UINT32_MAX - mLength) {
        return false;
    }
    if (mLength + added > mCapacity && !reserve(mLength + added)) {
        return false;
    }
    if (added != 0) {
        std::memcpy(mpArray + mLength, other.mpArray, u64{added} * sizeof(KxObject*));
    }
    mLength += added;
    return true;
}

bool KxArray::resize(u32 length) {
    if (mCapacity < length && !reserve(length)) {
        return false;
    }
    if (mLength < length) {
        std::memset(mpArray + mLength, 0, u64{length - mLength} * sizeof(KxObject*));
        mLength = length;
    }
    while (mLength > length) {
        removeAt(mLength - 1);
    }
    return true;
}

u32 KxArray::removeAt(u32 index) {
    if (index >= mLength) {
        return mLength;
    }
    // Out of the array before it is deleted, so its destructor sees the array
    // without it.
    KxObject* removed = mpArray[index];
    std::memmove(mpArray + index, mpArray + index + 1, u64{mLength - index - 1} * sizeof(KxObject*));
    mpArray[--mLength] = nullptr;
    if (mAutoDelete) {
        kxDelete(removed, KX_DELETE_FREE);
    }
    return mLength;
}

bool KxArray::remove(KxObject* object) {
    for (u32 index = 0; index < mLength; ++index) {
        if (mpArray[index] == object) {
            removeAt(index);
            return true;
        }
    }
    return false;
}

void KxArray::deleteAll(bool freeBuffer) {
    for (u32 index = 0; index < mLength; ++index) {
        KxObject* element = mpArray[index];
        mpArray[index] = nullptr;
        kxDelete(element, KX_DELETE_FREE);
    }
    if (freeBuffer) {
        this->freeBuffer();
    } else {
        mLength = 0;
    }
}

void KxArray::sort(Comparator comparator, void* user) {
    const u32 count = mLength;
    for (u32 gap = count / 2; gap > 0; gap /= 2) {
        for (u32 i = gap; i < count; ++i) {
            KxObject* placed = mpArray[i];
            u32 j = i;
            while (j >= gap && !comparator(placed, mpArray[j - gap], user)) {
                mpArray[j] = mpArray[j - gap];
                j -= gap;
            }
            mpArray[j] = placed;
        }
    }
}

void KxArray::setElement(KxObject* object, u32 index) {
    if (index < mLength) {
        mpArray[index] = object;
    }
}

void KxArray::setElementCount(u32 length) {
    if (mAutoDelete) {
        deleteAll(true);
    }
    resize(length);
}

void KxArray::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mAutoDelete", KX_PROP_TYPE_BOOL, &mAutoDelete));
    list.add(KxProperty::field(this, "mLength", KX_PROP_TYPE_U32, &mLength, KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::arrayAccessor<&KxArray::get, &KxArray::setElement, &KxArray::getLength,
                                       &KxArray::setElementCount>(this, "mpArray", KX_PROP_TYPE_CLASSREF));
}
