#pragma once
// rGeometry2Group ("geog"): several complete geo2 resources in one file.
// The contained resources are plain objects of the group: not entered in
// the resource manager, without a path, each pointing to the group as its
// parent.
#include "app/resource/cResource.h"
#include "core/container/KxArray.h"

class rGeometry2;

class rGeometry2Group : public cResource {
    KX_DECLARE_CLASS(rGeometry2Group)

public:
    static constexpr u32 MAGIC = 0x676f6567;  // "geog"
    static constexpr u32 VERSION = 201030400;
    static constexpr u32 ATTR = 22;

    rGeometry2Group();
    ~rGeometry2Group() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "geog"; }
    bool postLoad() override { return true; }
    // Releases first; false for another magic or version or a graph that
    // does not hold together, the group then empty.
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    // Deletes every contained resource.
    void unload() override;

    u32 getGeometryCount() const { return mGeometryResourceArray.getLength(); }
    // Null at or past the count.
    rGeometry2* getGeometry(u32 index) const;
    // Takes the resource (owned) at the end, as its parent.
    bool addGeometry(rGeometry2* resource);

    u32 mMagic = 0;
    u32 mVersion = 0;
    KxArray mGeometryResourceArray;
};
