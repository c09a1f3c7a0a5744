#pragma once
// uMultiFilter: a filter unit that applies up to four weighted regions of
// one filter kind a frame. Effects fill it through the effect system's
// groups: each request is kept as an entry until the unit's capacity is
// reached. Least form: the region drawing of each kind comes with the
// multi-region filters themselves, which replace these classes in place.
#include <vector>

#include "fx/filter/uFilter.h"

class cResource;

class uMultiFilter : public uFilter {
    KX_DECLARE_CLASS(uMultiFilter)

public:
    static constexpr u32 DRAW_MAX_LIMIT = 4;

    // One region request; the first word selects the group slots it goes to.
    struct Request {
        u32 mSlotMask = 0;
        f32 mWeight = 1.0f;
        f32 mValues[6] = {};
    };
    struct Entry {
        Request mRequest;
        cResource* mpExtra = nullptr;  // a counted reference, blur entries only
    };

    ~uMultiFilter() override;

    // Room for n entries (the old ones dropped) when n differs from the
    // capacity; the capacity is what was obtained.
    void setCapacity(u32 n);
    u32 getCapacity() const { return mCapacity; }
    // 0 draws one region, at most DRAW_MAX_LIMIT.
    void setDrawMax(u32 n) { mDrawMax = n == 0 ? 1 : (n <= DRAW_MAX_LIMIT ? n : DRAW_MAX_LIMIT); }
    u32 getDrawMax() const { return mDrawMax; }
    // Appends a copy while there is room; false when full.
    virtual bool addRequest(const Request& request, cResource* extra = nullptr);

    u32 getEntryCount() const { return u32(mEntries.size()); }
    const Entry& getEntry(u32 n) const { return mEntries[n]; }

protected:
    void releaseEntries();
    std::vector<Entry> mEntries;

private:
    u32 mCapacity = 0;
    u32 mDrawMax = 1;
};

// The blur kind keeps the extra resource of each request.
class uMultiBlurFilter : public uMultiFilter {
    KX_DECLARE_CLASS(uMultiBlurFilter)

public:
    bool addRequest(const Request& request, cResource* extra = nullptr) override;
};

class uMultiColorCorrectFilter : public uMultiFilter {
    KX_DECLARE_CLASS(uMultiColorCorrectFilter)
};

class uMultiGodRaysFilter : public uMultiFilter {
    KX_DECLARE_CLASS(uMultiGodRaysFilter)
};

class uMultiBloomFilter : public uMultiFilter {
    KX_DECLARE_CLASS(uMultiBloomFilter)
};
