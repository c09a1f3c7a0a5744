#pragma once
// KxArray: an array of object pointers, itself an object with properties, so
// it can be a member of other classes and be written and read with them.
//
// Only the first getLength() slots are elements (null is a valid element).
// With auto-delete set the array owns its elements: removing or discarding an
// element deletes it; only deleteAll deletes them whatever the flag says.
// Element buffers always come from the allocator of the KxArray record (the
// "ARRAY" slot), whatever the array's own class and wherever the array lives;
// appending grows them by 32 slots at a time. An array belongs to one thread
// at a time.
#include "core/object/KxObject.h"
#include "platform/types.h"

class KxArray : public KxObject {
    KX_DECLARE_CLASS(KxArray)

public:
    // The slots a full buffer grows by when an element is appended.
    static constexpr u32 GROWTH = 32;

    // Answers true when `placed`, the element being sorted in, may stay behind `other`.
    using Comparator = bool (*)(KxObject* placed, KxObject* other, void* user);

    KxArray() = default;
    // Deletes the elements when the array owns them, and frees the buffer.
    ~KxArray() override;
    KxArray(const KxArray&) = delete;
    KxArray& operator=(const KxArray&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    // Replaces the buffer by one of `capacity` slots (never fewer than the
    // length), the elements copied and the other slots null. Capacity 0
    // leaves no buffer. False, changing nothing, when there is no memory.
    bool reserve(u32 capacity);
    // Appends an element, first growing a full buffer by GROWTH slots; false
    // when it cannot grow.
    bool push(KxObject* object);
    // Appends the other array's elements (not its ownership), growing the
    // buffer to exactly the new length when needed; false when it cannot.
    bool append(const KxArray& other);
    // Sets the length: new elements are null; removed ones are deleted when
    // the array owns them. The capacity never shrinks. False when a longer
    // array does not fit and the buffer cannot grow.
    bool resize(u32 length);
    // Removes the element at `index`, deleting it when the array owns it; the
    // elements behind move down by one. Returns the new length (an index past
    // the end removes nothing).
    u32 removeAt(u32 index);
    // Removes the first element equal to `object` as removeAt does; false when
    // there is none.
    bool remove(KxObject* object);
    // Deletes every non-null element whatever auto-delete says; then with
    // `freeBuffer` frees the buffer (capacity 0), otherwise keeps it.
    void deleteAll(bool freeBuffer);
    // Shell sort with the gaps n/2, n/4, ..., 1; not stable.
    void sort(Comparator comparator, void* user);

    // The element at `index`, or null at or past the length.
    KxObject* get(u32 index) const { return index < mLength ? mpArray[index] : nullptr; }
    // The buffer: getLength() elements, then getCapacity() - getLength() spare slots.
    KxObject** data() const { return mpArray; }
    u32 getLength() const { return mLength; }
    u32 getCapacity() const { return mCapacity; }
    bool isAutoDelete() const { return mAutoDelete; }
    void setAutoDelete(bool autoDelete) { mAutoDelete = autoDelete; }

protected:
    u32 mLength = 0;
    u32 mCapacity = 0;
    bool mAutoDelete = false;
    KxObject** mpArray = nullptr;

private:
    // Frees the buffer without touching the elements; length and capacity 0.
    void freeBuffer();

    // The "mpArray" property: the setter replaces an element without
    // deleting it, and the count setter discards owned elements first.
    void setElement(KxObject* object, u32 index);
    void setElementCount(u32 length);
};

// Same fields, rules and properties; its own record, so the array object
// itself may come from another allocator than its elements' buffer.
class KxHeapArray : public KxArray {
    KX_DECLARE_CLASS(KxHeapArray)
};

// A block from the allocator of the KxArray record, tagged with its class id;
// null when there is none.
void* kxArrayAlloc(u64 size, u32 alignment);
// Returns a block of kxArrayAlloc (or of an array buffer). Null does nothing.
void kxArrayFree(void* block);
