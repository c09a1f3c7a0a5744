#pragma once
// Serialised constraint resource files ("ik", "tik", "mtx", "jof" and the
// like), written through the core's object writer from a resource object
// that the caller fills, and the kinds the serialised fuzz target knows: an
// input's first byte picks one, the rest is the file.
#include <cstdint>
#include <vector>

class KxDTI;
class KxObject;

namespace nModelFixture {

struct SerializedConstraintKind {
    const char* className;
    uint16_t type;
};

// Later kinds append theirs; the scale-normalise resource stands in for a
// second serialised kind.
inline const std::vector<SerializedConstraintKind>& serializedConstraintKinds() {
    static const std::vector<SerializedConstraintKind> kinds = {{"rCnsScaleNormalize", 0}, {"rCnsIK", 4}, {"rCnsTinyIK", 1},
                                                                       {"rCnsMatrix", 0}, {"rCnsJointOffset", 0}};
    return kinds;
}

// The object serialiser's binary form of `root` with the type value and
// root class; empty when the writer fails.
std::vector<uint8_t> writeSerializedConstraint(KxObject* root, uint16_t type, const KxDTI* rootClass);
// An "ik" file of a filled IK resource: its own class as the root, type 4
// (another type value makes a file the loader refuses).
std::vector<uint8_t> ikFile(KxObject* resource, uint16_t type = 4);
// A "tik" file of a filled tiny IK resource: type 1, its own class as the root.
// "mtx" and "jof" files of filled matrix and joint-offset resources: type 0,
// their own class as the root.
inline std::vector<uint8_t> mtxFile(KxObject* resource, uint16_t type = 0) { return ikFile(resource, type); }
inline std::vector<uint8_t> jofFile(KxObject* resource, uint16_t type = 0) { return ikFile(resource, type); }
inline std::vector<uint8_t> tikFile(KxObject* resource, uint16_t type = 1) { return ikFile(resource, type); }

}  // namespace nModelFixture
