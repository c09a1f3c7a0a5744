#pragma once
// The object graphs of the geometry resources ("geo2", "geo3", "geog"): an
// 8-byte header (magic, version) and one graph of the object serialiser
// whose root is the resource.
//
// A graph from a file may share an object between two owners, point back at
// the root, put an object of another kind where a field expects one, or
// leave created objects that no field took. cMadeObjects records what a read
// created; the resource walks the fields it owns and reaches each object
// once, and the read keeps the graph only when every owned object was made
// by it, is of the field's kind and is reached once. Whatever it does not
// keep is deleted exactly once.
#include <unordered_set>
#include <vector>

#include "platform/types.h"

class KxArray;
class KxDTI;
class KxObject;
class KxPropertyList;
class KxStream;

namespace nGeometryResource {

class cMadeObjects {
public:
    // True for null, or an object the read made, of `kind`, not reached before.
    bool reach(const KxObject* object, const KxDTI& kind);
    // reach, for an object that holds no further objects through its
    // object pointers (add-ons, whose ownership of such objects is unknown).
    bool reachLeaf(KxObject* object);
    void add(KxObject* object);
    // True for an object the read made: a setter that deletes it during the
    // read (an owning array the file shrinks) leaves it here instead, to be
    // kept if still reached or deleted by discard. Deleting it there and
    // then would run destructors over a graph not yet checked.
    bool takeOver(const KxObject* object) const { return mMade.count(object) != 0; }
    const std::vector<KxObject*>& objects() const { return mObjects; }
    // Deletes every made object not reached, each after it forgot what it
    // holds; for a `refused` graph the root forgets what it holds and every
    // made object goes.
    void discard(bool refused, KxObject& root);

private:
    std::vector<KxObject*> mObjects;
    std::unordered_set<const KxObject*> mMade;
    std::unordered_set<const KxObject*> mReached;
};

// Empties an owning array without deleting its elements; it stays owning.
void forgetElements(KxArray& array);

// Reads the 8-byte header; false unless both words match.
bool readHeader(KxStream& stream, u32 magic, u32 version);

// The header words a resource keeps ("mMagic", "mVersion"): cleared, then
// set once the file's header matched.
struct cHeaderFields {
    u32& mMagic;
    u32& mVersion;

    bool read(KxStream& stream, u32 magic, u32 version);
    // Sets them, then writes the file.
    bool write(KxStream& stream, u32 magic, u32 version, KxObject& root);
    void addProperties(KxPropertyList& list, KxObject* owner);
};
// Reads the graph into `root`, recording what it made; false when the
// serialiser produced nothing.
bool readGraph(KxStream& stream, KxObject& root, cMadeObjects& made);
// The header, then the graph of `root` under its own class, type 0.
bool writeFile(KxStream& stream, u32 magic, u32 version, KxObject& root);

}  // namespace nGeometryResource
