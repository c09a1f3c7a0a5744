#include "fx/screen/rGraphPatch.h"

#include <cstring>

#include "core/io/KxBinaryWriter.h"
#include "core/io/KxStream.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/GraphDrawComponents.h"
#include "fx/screen/GraphValueComponents.h"

KX_DEFINE_CLASS(rGraphPatch, cResource, 0);

using namespace nGraphComponent;

namespace {

constexpr u32 kPatchAttr = 0x16;
constexpr u32 kPatchWriteBuffer = 4096;
constexpr u32 kPatchWriterReferences = 4096;
constexpr u32 kPatchRecordIdBytes = 4;
constexpr u32 kPatchMaxImage = 272;

u32 patchWord(const u8* at) {
    u32 value;
    std::memcpy(&value, at, 4);
    return value;
}

// Where a property's value lies in an object image.
u32 imagePositionOf(const KxProperty& property) {
    if (std::strcmp(property.mName, "mEnable") == 0) return rGraphPatch::ENABLE_AT;
    if (std::strcmp(property.mName, "mType") == 0) return rGraphPatch::TYPE_AT;
    if (std::strcmp(property.mName, "mObjectListID") == 0) return rGraphPatch::LIST_ID_AT;
    return rGraphPatch::OWN_VALUE_AT;
}

// Copies one property value out of an image (`in`) into its field; false
// for a value the component cannot take. Pointers are never read from a
// file: such properties keep their defaults.
bool readImageValue(const KxProperty& property, const u8* in) {
    void* field = property.mTarget;
    if (property.isAccessor() || field == nullptr) return true;
    switch (property.getType()) {
        case KX_PROP_TYPE_BOOL: *static_cast<bool*>(field) = in[0] != 0; return true;
        case KX_PROP_TYPE_U32:
        case KX_PROP_TYPE_COLOR: std::memcpy(field, in, 4); return true;
        case KX_PROP_TYPE_VARIABLE: std::memcpy(field, in, sizeof(KxVariable)); return true;
        case KX_PROP_TYPE_OSCILLATOR: {
            const KxOscillator oscillator = KxOscillator::load(in);
            if (oscillator.mpWave == nullptr) return false;
            *static_cast<KxOscillator*>(field) = oscillator;
            return true;
        }
        default: return true;
    }
}

void writeImageValue(const KxProperty& property, u8* out) {
    const void* field = property.mTarget;
    if (property.isAccessor() || field == nullptr) return;
    switch (property.getType()) {
        case KX_PROP_TYPE_BOOL: out[0] = *static_cast<const bool*>(field) ? 1 : 0; break;
        case KX_PROP_TYPE_U32:
        case KX_PROP_TYPE_COLOR: std::memcpy(out, field, 4); break;
        case KX_PROP_TYPE_VARIABLE: std::memcpy(out, field, sizeof(KxVariable)); break;
        case KX_PROP_TYPE_OSCILLATOR: static_cast<const KxOscillator*>(field)->store(out); break;
        default: break;
    }
}

bool readImage(Base& component, const u8* image) {
    KxPropertyList list;
    component.buildPropertyList(list);
    for (const KxProperty* p = list.first(); p != nullptr; p = p->mNext) {
        if ((p->mAttr & KX_PROP_TRANSIENT) != 0) continue;
        if (!readImageValue(*p, image + imagePositionOf(*p))) return false;
    }
    return true;
}

void writeImage(Base& component, u8* image) {
    KxPropertyList list;
    component.buildPropertyList(list);
    for (const KxProperty* p = list.first(); p != nullptr; p = p->mNext) writeImageValue(*p, image + imagePositionOf(*p));
}

// The edge's four link words, or zeros when it lacks an end.
void linkWords(const Edge& edge, u32 (&words)[4]) {
    std::memset(words, 0, sizeof(words));
    const Base* consumer = edge.getConsumer();
    const Base* producer = edge.getProducer();
    if (consumer == nullptr || producer == nullptr || edge.getConsumerPort() == nullptr ||
        edge.getProducerPort() == nullptr)
        return;
    words[0] = consumer->mObjectListID;
    words[1] = edge.getConsumerPort()->mId;
    words[2] = producer->mObjectListID;
    words[3] = edge.getProducerPort()->mId;
}

// The whole stream in a TEMPORARY block, freed when it goes.
class PatchFileBuffer {
public:
    PatchFileBuffer(KxStream& stream, u32 size) : mpAllocator(kxAllocatorSlots[KX_SLOT_TEMPORARY]) {
        if (mpAllocator == nullptr) return;
        mpData = static_cast<u8*>(mpAllocator->alloc(size, 16));
        if (mpData != nullptr) mSize = stream.read(mpData, size);
    }
    ~PatchFileBuffer() {
        if (mpData != nullptr) mpAllocator->free(mpData);
    }
    PatchFileBuffer(const PatchFileBuffer&) = delete;
    PatchFileBuffer& operator=(const PatchFileBuffer&) = delete;
    const u8* data() const { return mpData; }
    u32 size() const { return mSize; }

private:
    KxAllocator* mpAllocator;
    u8* mpData = nullptr;
    u32 mSize = 0;
};

}  // namespace

rGraphPatch::rGraphPatch() { mAttr = kPatchAttr; }

rGraphPatch::~rGraphPatch() { mComponents.clear(); }

bool rGraphPatch::createEmpty() {
    mComponents.clear();
    return true;
}

u32 rGraphPatch::imageLength(const KxDTI* record) {
    struct Entry {
        const KxDTI* record;
        u32 length;
    };
    static const Entry entries[] = {
        {&Edge::DTI, 104}, {&Filter::DTI, 152}, {&Color::DTI, 272}, {&Variable::DTI, 112}, {&Add::DTI, 192},
        {&Sub::DTI, 192},  {&Mul::DTI, 192},    {&Div::DTI, 192},   {&Oscillator::DTI, 160}, {&BaseMap::DTI, 152},
    };
    for (const Entry& e : entries) {
        if (e.record == record) return e.length;
    }
    return 0;
}

bool rGraphPatch::readComponents(const u8* data, u32 size, u32 count, u32& at) {
    for (u32 i = 0; i < count; ++i) {
        if (size - at < kPatchRecordIdBytes) return false;
        const KxDTI* record = KxDTI::findById(patchWord(data + at));
        const u32 length = imageLength(record);
        if (length == 0 || !List::isComponentClass(record)) return false;
        at += kPatchRecordIdBytes;
        if (size - at < length) return false;
        Base* component = mComponents.append(record);
        if (component == nullptr || !readImage(*component, data + at)) return false;
        at += length;
    }
    return true;
}

void rGraphPatch::readLinks(const u8* data, u32 size, u32 at) {
    for (Base* c = mComponents.first(); c != nullptr && size - at >= LINK_BYTES; c = c->next()) {
        if (!c->isKindOf(&Edge::DTI)) continue;
        auto* edge = static_cast<Edge*>(c);
        const u8* link = data + at;
        at += LINK_BYTES;
        Base* consumer = mComponents.findById(patchWord(link));
        Base* producer = mComponents.findById(patchWord(link + 8));
        if (consumer == nullptr || producer == nullptr) continue;
        // Only an input joined to an output links; anything else stays unlinked.
        edge->link(consumer, consumer->findPort(patchWord(link + 4)), producer, producer->findPort(patchWord(link + 12)));
    }
}

bool rGraphPatch::load(KxStream& stream) {
    const u32 size = stream.getSize();
    if (size == 0) return false;
    mComponents.clear();
    PatchFileBuffer file(stream, size);
    const u8* data = file.data();
    if (data == nullptr || file.size() < HEADER_BYTES) return false;
    if (patchWord(data) != MAGIC || patchWord(data + 4) != VERSION) return false;
    u32 at = HEADER_BYTES;
    if (!readComponents(data, file.size(), patchWord(data + 8), at)) return false;
    readLinks(data, file.size(), at);
    return true;
}

bool rGraphPatch::save(KxStream& stream) {
    if (mComponents.count() == 0) return false;
    mComponents.renumber();
    u32 edges = 0;
    for (Base* c = mComponents.first(); c != nullptr; c = c->next()) edges += c->isKindOf(&Edge::DTI) ? 1 : 0;
    KxBinaryWriter out(&stream, kPatchWriteBuffer, kPatchWriterReferences);
    out.writeU32(MAGIC);
    out.writeU32(VERSION);
    out.writeU32(mComponents.count());
    out.writeU32(edges);
    for (Base* c = mComponents.first(); c != nullptr; c = c->next()) {
        u8 image[kPatchMaxImage] = {};
        writeImage(*c, image);
        out.writeU32(c->getDTI()->getId());
        out.writeBytes(image, imageLength(c->getDTI()));
    }
    for (Base* c = mComponents.first(); c != nullptr; c = c->next()) {
        if (!c->isKindOf(&Edge::DTI)) continue;
        u32 words[4];
        linkWords(*static_cast<Edge*>(c), words);
        for (const u32 w : words) out.writeU32(w);
    }
    return out.flush();
}
