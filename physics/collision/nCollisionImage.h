#pragma once
// Pieces shared by the compact images of the collision objects: boxes, class
// look-ups that refuse what the image may not create, and the user objects
// that travel in the object serialiser's binary form inside an image.
#include "geometry/shape/KxShapeValues.h"
#include "platform/types.h"

class KxBinaryReader;
class KxBinaryWriter;
class KxDTI;
class KxObject;
class KxStream;

namespace nCollision {

// Whether `record` is `base`'s class or derives from it (names compared as
// text, so a stand-in record of the same class counts).
bool isRecordKindOf(const KxDTI* record, const KxDTI& base);
// The record that carries `id`, derives from `base` and creates instances;
// null when there is none. Classes the object serialiser refuses to create
// (streams, allocators, threads) are never answered.
KxDTI* findCreatableRecord(u32 id, const KxDTI& base);
// The 31-bit id an image stores for an object's class, 0 for none.
u32 storedClassId(const KxObject* object);

// The bytes of the stream not read yet by the reader.
u32 remainingBytes(const KxBinaryReader& reader, const KxStream& stream);

void writeBox(KxBinaryWriter& writer, const KxAABB& box);
void readBox(KxBinaryReader& reader, KxAABB& box);
// The empty box: minimum +FLT_MAX, maximum -FLT_MAX, w 0.
KxAABB emptyBox();
// `box` grown to hold `other`.
void widenBox(KxAABB& box, const KxAABB& other);
// Whether the boxes touch: on every axis neither lies wholly beyond the other.
bool boxesTouch(const KxAABB& a, const KxAABB& b);

// The user object that ends an entry's or a node's image: its class id (0
// for none) and, after it, the object in the object serialiser's binary
// form, written to the stream once the writer is flushed. True when there
// is none or its form was written.
bool saveUserObject(KxBinaryWriter& writer, KxStream& stream, KxObject* object);
// Reads what saveUserObject wrote into a new object of the stored class,
// held in `object` (which must be null) from then on. True for id 0 or an
// object read; false for a class that is unknown or creates nothing.
bool loadUserObject(KxBinaryReader& reader, KxStream& stream, KxObject*& object);
// An add-on object: as the user object, but its form's type is the add-on's
// version (addonVersionOf) and every property is stored.
bool saveAddonObject(KxBinaryWriter& writer, KxStream& stream, KxObject* object);
// As loadUserObject; an object whose form fails to read is deleted again.
bool loadAddonObject(KxBinaryReader& reader, KxStream& stream, KxObject*& object);
// The value of the object's first property when that is a u16 named "ver", else 0.
u16 addonVersionOf(KxObject& object);
// Deletes `object` when `owned`, and forgets it.
void dropUserObject(KxObject*& object, bool owned);

}  // namespace nCollision
