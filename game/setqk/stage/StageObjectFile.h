#pragma once
// What the stage resources of the QK set share: each file is one binary
// object file ("KFS", version 16) whose root object is the resource itself,
// told apart by the header type; and the element names of their bool tables
// ("00", "01", ... "99", "100", ...), built once and shared by every table.
#include "platform/types.h"

class KxDTI;
class KxObject;
class KxStream;

namespace nQK {

class StageObjectFile {
public:
    // The header types of the four stage files.
    static constexpr u16 TYPE_CAMERA_POSITION = 2;
    static constexpr u16 TYPE_HIT_2D = 2;
    static constexpr u16 TYPE_LAYOUT_PARAMETER = 11;
    static constexpr u16 TYPE_CHARACTER = 22;

    // Reads one object file of header type `type` into `self`, whose class
    // must be the stored root class or derive from it. The file may create
    // objects only of the `count` classes `kinds` (and classes derived from
    // them); `self` and its embedded objects are filled in place. False for
    // another magic, version or type, a class id without a record, or a
    // broken file. A resource keeps its manager's properties of the resource
    // base (mID, mRefCount, mSize, mAttr, mTag, mState, mQuality) whatever
    // the file holds for them.
    static bool read(KxStream& stream, u16 type, KxObject* self, const KxDTI* const* kinds, u32 count);
    // Writes `self` as an object file of header type `type`, rooted at its
    // own class.
    static bool write(KxStream& stream, u16 type, KxObject* self);

    // The name of element `index` (below ELEMENT_NAME_NUM): two digits below
    // 100, three from there on. The texts live as long as the program.
    static constexpr u32 ELEMENT_NAME_NUM = 128;
    static const char* elementName(u32 index);
};

}  // namespace nQK
