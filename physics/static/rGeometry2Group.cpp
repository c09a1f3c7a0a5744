#include "physics/static/rGeometry2Group.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "physics/static/nGeometryResourceGraph.h"
#include "physics/static/rGeometry2.h"

KX_DEFINE_CLASS(rGeometry2Group, cResource, 0);

namespace {

bool reachResources(const KxArray& resources, nGeometryResource::cMadeObjects& made) {
    for (u32 i = 0; i < resources.getLength(); ++i) {
        KxObject* element = resources.get(i);
        if (!made.reach(element, rGeometry2::DTI)) return false;
        if (element != nullptr && !static_cast<rGeometry2*>(element)->reachGraph(made)) return false;
    }
    return true;
}

}  // namespace

rGeometry2Group::rGeometry2Group() {
    mAttr = ATTR;
    mGeometryResourceArray.setAutoDelete(true);
}

rGeometry2Group::~rGeometry2Group() { unload(); }

void rGeometry2Group::unload() { mGeometryResourceArray.deleteAll(true); }

rGeometry2* rGeometry2Group::getGeometry(u32 index) const {
    return static_cast<rGeometry2*>(mGeometryResourceArray.get(index));
}

bool rGeometry2Group::addGeometry(rGeometry2* resource) {
    if (resource == nullptr || !mGeometryResourceArray.push(resource)) return false;
    resource->setParentResource(this);
    return true;
}

bool rGeometry2Group::load(KxStream& stream) {
    unload();
    if (!nGeometryResource::cHeaderFields{mMagic, mVersion}.read(stream, MAGIC, VERSION)) return false;
    nGeometryResource::cMadeObjects made;
    const bool kept =
        nGeometryResource::readGraph(stream, *this, made) && reachResources(mGeometryResourceArray, made);
    made.discard(!kept, *this);
    if (!kept) return false;
    mGeometryResourceArray.setAutoDelete(true);
    for (u32 i = 0; i < getGeometryCount(); ++i) {
        if (rGeometry2* resource = getGeometry(i)) {
            resource->finishGraph();
            resource->setParentResource(this);
        }
    }
    return true;
}

bool rGeometry2Group::save(KxStream& stream) {
    return nGeometryResource::cHeaderFields{mMagic, mVersion}.write(stream, MAGIC, VERSION, *this);
}

void rGeometry2Group::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    nGeometryResource::cHeaderFields{mMagic, mVersion}.addProperties(list, this);
    list.add(KxProperty::field(this, "mGeometryResourceArray", KX_PROP_TYPE_CLASS, &mGeometryResourceArray,
                               KX_PROP_READONLY));
}
