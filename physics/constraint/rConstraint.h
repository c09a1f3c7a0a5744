#pragma once
// rConstraint: the base of every constraint resource, carrying what all of
// them hand to their units (priority and id), and the two loader forms the
// kinds share: the tagged form (a 16-byte header, then the kind's body) and
// the serialised form (the resource as one object of the object serialiser).
#include "app/resource/cResource.h"

class KxBinaryReader;
class uConstraint;

class rConstraint : public cResource {
    KX_DECLARE_CLASS(rConstraint)

public:
    static constexpr u32 DEFAULT_PRIORITY = 1000;
    static constexpr u32 TAGGED_HEADER_SIZE = 16;
    static constexpr u32 READER_BUFFER_SIZE = 4096;
    static constexpr s32 SERIALIZER_CAPACITY = 0x10000;

    rConstraint();

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return ""; }
    bool load(KxStream&) override { return false; }
    bool save(KxStream&) override { return false; }
    // Back to the kind's initial data; the tagged loaders call it first.
    virtual void clear() {}
    // Priority and id from a constraint unit.
    virtual void copyFromUnit(const uConstraint* unit);

    // The tag of three upper-case letters and a zero byte, as read little-endian.
    static constexpr u32 makeTag(char a, char b, char c) { return u32(u8(a)) | u32(u8(b)) << 8 | u32(u8(c)) << 16; }

    // The tagged header: false unless the stream holds all 16 bytes with this
    // tag and version; the id and priority are handed out, not stored.
    static bool readTaggedHeader(KxBinaryReader& reader, u32 tag, u32 version, u32& id, u32& priority);
    // Exactly `size` bytes, or false.
    static bool readExact(KxBinaryReader& reader, void* out, u32 size);
    // The tagged form with a body of fixed size: clear, then the header and
    // the whole body are read before anything is stored; false (with what
    // clear left, and the previous id and priority) otherwise.
    bool loadTagged(KxStream& stream, u32 tag, u32 version, void* body, u32 bodySize);
    // The serialised form into this resource with the kind's type value; a
    // file whose root is of another kind is refused.
    bool loadSerialized(KxStream& stream, u16 type, const KxDTI* kind);
    bool saveSerialized(KxStream& stream, u16 type, const KxDTI* kind);

    u32 mID = 0;
    u32 mPri = DEFAULT_PRIORITY;
};
