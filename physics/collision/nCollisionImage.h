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

// The user object after the image's fields: flushes the writer and hands the
// stream to the object serialiser. True when the form was written.
bool writeUserObject(KxBinaryWriter& writer, KxStream& stream, KxObject* object);
// Reads a user object into `object` from the reader's logical position; the
// reader then continues after the form. True when an object was read.
bool readUserObject(KxBinaryReader& reader, KxStream& stream, KxObject* object);

}  // namespace nCollision
