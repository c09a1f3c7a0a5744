#pragma once
// rOccluder: the occluder resource ("occ" files): a list of occluder quads,
// each four corners around the quad and an active flag. The file holds a
// 12-byte header ("OCC" and a zero byte, the version, the quad count) and
// packed 65-byte quad records; the loader refuses a count the file cannot hold.
#include <vector>

#include "app/resource/cResource.h"
#include "core/math/KxVector.h"

class rOccluder : public cResource {
    KX_DECLARE_CLASS(rOccluder)

public:
    static constexpr u32 MAGIC = 0x0043434F;  // "OCC" and a zero byte
    static constexpr u32 VERSION = 3411;
    static constexpr u32 HEADER_SIZE = 12;
    static constexpr u32 RECORD_SIZE = 65;
    static constexpr u32 ATTRIBUTES = 18;

    class cQuad : public KxObject {
        KX_DECLARE_CLASS(cQuad)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // Moves the fourth corner onto the plane of the first three.
        virtual void fit();

        KxVector3 mQuad[4] = {{100.0f, 100.0f, 0.0f, 0.0f},
                              {-100.0f, 100.0f, 0.0f, 0.0f},
                              {-100.0f, -100.0f, 0.0f, 0.0f},
                              {100.0f, -100.0f, 0.0f, 0.0f}};
        bool mActive = true;
    };

    rOccluder();
    ~rOccluder() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "occ"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override { setQuadCount(0); }

    cQuad* getQuad(u32 index) const { return index < mOccluderCount ? mpOccluder[index] : nullptr; }
    // Replaces the quads by `count` quads with their defaults.
    void setQuadCount(u32 count);

    u32 mOccluderCount = 0;

private:
    KxObject* getQuadValue(u32 index) const { return getQuad(index); }
    u32 getQuadCountValue() const { return mOccluderCount; }

    std::vector<cQuad*> mpOccluder;
};
