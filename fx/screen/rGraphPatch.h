#pragma once
// rGraphPatch ("gpt"): one graph patch, a list of graph components joined
// by edges, read from and written to a file.
//
// A file holds a 16-byte header (the magic "GPT" and a zero byte, the
// version, the component count N and the edge count E), then N records of
// a class id and the component's object image (of the class's own length:
// mEnable at byte 8, mType at 12, mObjectListID at 56, the class's own
// property at 64, every other byte meaningless), then E 16-byte links, one
// for each Edge in list order: the consumer's list id and input port id,
// the producer's list id and output port id.
#include "app/resource/cResource.h"
#include "fx/screen/nGraphComponent.h"

class rGraphPatch : public cResource {
    KX_DECLARE_CLASS(rGraphPatch)

public:
    static constexpr u32 MAGIC = 0x00545047;
    static constexpr u32 VERSION = 0x00090428;
    static constexpr u32 HEADER_BYTES = 16;
    static constexpr u32 LINK_BYTES = 16;
    // Image positions of the base properties and of the class's own one.
    static constexpr u32 ENABLE_AT = 8;
    static constexpr u32 TYPE_AT = 12;
    static constexpr u32 LIST_ID_AT = 56;
    static constexpr u32 OWN_VALUE_AT = 64;

    rGraphPatch();
    ~rGraphPatch() override;
    const char* getExtension() override { return "gpt"; }
    // The empty patch, for a missing file.
    bool createEmpty() override;
    // False for an empty stream (the patch kept), and, the patch cleared
    // first, for a short header, a wrong magic or version, a class id of no
    // concrete component class, a record cut off by the end of the file and
    // an oscillator of no known waveform.
    bool load(KxStream& stream) override;
    // False for a patch without components. Numbers the components 1..N.
    bool save(KxStream& stream) override;
    bool convertWrite(KxStream&, u32) override { return true; }
    void unload() override { mComponents.clear(); }

    nGraphComponent::List& components() { return mComponents; }
    nGraphComponent::Base* getRoot() const { return mComponents.root(); }

    // The object-image length of a component class; 0 for no component class.
    static u32 imageLength(const KxDTI* record);

private:
    bool readComponents(const u8* data, u32 size, u32 count, u32& at);
    void readLinks(const u8* data, u32 size, u32 at);

    nGraphComponent::List mComponents;
};
