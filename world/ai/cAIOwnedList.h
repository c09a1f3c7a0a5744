#pragma once
// The owned object arrays of the AI's data classes ("class reference"
// arrays of the files): a count and the element pointers, the elements
// deleted with the list. While a file is read the reader's object table owns
// every object it made, so a resize then frees only the pointer array; the
// reader hands ownership over once the graph has been checked.
#include <vector>

#include "world/ai/cAIObject.h"

template <class T>
class cAIOwnedList {
public:
    // A file's count above this is refused: the reader's table cannot hold
    // more distinct objects.
    static constexpr u32 MAX_COUNT = 65536;

    cAIOwnedList() = default;
    ~cAIOwnedList() { clear(); }
    cAIOwnedList(const cAIOwnedList&) = delete;
    cAIOwnedList& operator=(const cAIOwnedList&) = delete;

    u32 count() const { return static_cast<u32>(mItems.size()); }
    T* at(u32 index) const { return index < mItems.size() ? mItems[index] : nullptr; }
    // Elements of another class are not stored.
    void set(u32 index, KxObject* object) {
        if (index >= mItems.size()) return;
        T* item = kxCast<T>(object);
        if (!isAIFileReading() && mItems[index] != item) kxDelete(mItems[index]);
        mItems[index] = item;
    }
    // The previous elements are deleted (not while a file is read); the new
    // ones are null.
    void resize(u32 number) {
        if (number > MAX_COUNT) return;
        clear();
        mItems.assign(number, nullptr);
    }
    void push(T* item) { mItems.push_back(item); }
    void clear() {
        if (!isAIFileReading()) {
            for (T* item : mItems) kxDelete(item);
        }
        mItems.clear();
    }
    // Forgets the elements without deleting them.
    void drop() { mItems.clear(); }
    auto begin() const { return mItems.begin(); }
    auto end() const { return mItems.end(); }

private:
    std::vector<T*> mItems;
};
