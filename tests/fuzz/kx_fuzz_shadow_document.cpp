// Feeds arbitrary bytes as a scene document through KxObjectSerializer into
// the shadow system (bit 0 of the first byte clear) or one of its map groups
// (set; bit 1 picks the group), or, with bit 2, into a shadow unit, then
// runs a few frames with managed shadows registered: pool sizes, slot
// counts, node counts, distances and the unit's map, filter, bias and
// receiver values all come from the document. Bit 3 picks the binary form,
// else XML. Reading creates no object. With KX_FUZZ_WRITE_SEEDS set, writes
// a document of each kind into the folder ("shadow_system.xml",
// "shadow_group.xml", "shadow_unit.xml") and exits.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/serial/KxObjectSerializer.h"
#include "fx/shadow/sShadowResources.h"
#include "fx/shadow/uShadow.h"

namespace {

constexpr const char* kDocument = "KvFramework Scene 1.0";
constexpr u16 kBinaryType = 0x4C47;

class cNoShadowObject : public KxObject {
    KX_DECLARE_CLASS(cNoShadowObject)
};

// A managed spot or point shadow in front of no camera in particular.
class uFuzzShadow : public uShadow {
public:
    explicit uFuzzShadow(u32 kind) : mKind(kind) {
        setBeFlag(BE_ALIVE);
        setDrawMode(1);
        mManagedType = MANAGED_SLOT;
        sShadow::getInstance()->registerShadow(this);
    }
    ~uFuzzShadow() override {
        if (sShadow* shadows = sShadow::getInstance()) shadows->unregisterShadow(this);
    }
    u32 getKind() const override { return mKind; }
    void getShadowSphere(KxSphere& sphere) const override { sphere = {{0.0f, 0.0f, -500.0f}, 50.0f}; }

    u32 mKind;
};

}  // namespace

KX_DEFINE_CLASS_NO_CREATE(cNoShadowObject, KxObject, KxDTI::ABSTRACT);

namespace {

void prepare(KxObjectSerializer& serializer) {
    static const KxDTI* const allowed[] = {&cNoShadowObject::DTI};
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    serializer.setAllowedClasses(allowed, 1);
}

std::vector<uint8_t> document(u8 which, KxObject* object) {
    KxMemoryStream out(8192, KxMemoryStream::READABLE | KxMemoryStream::WRITABLE, nullptr);
    KxObjectSerializer serializer;
    prepare(serializer);
    if (!serializer.writeXml(&out, kDocument, object, 0, true)) abort();
    std::vector<uint8_t> bytes{which};
    bytes.insert(bytes.end(), out.getBuffer(), out.getBuffer() + out.getSize());
    return bytes;
}

void writeSeeds(const std::string& folder) {
    sShadow shadows;
    shadows.mManagementEnable = true;
    shadows.setResourceNum(2);
    shadows.setShadowMapCacheEnable(true);
    writeFuzzSeed(folder + "/shadow_system.xml", document(0, &shadows));
    writeFuzzSeed(folder + "/shadow_group.xml", document(3, shadows.getResourceGroup(1)));
    uFuzzShadow unit(uShadow::KIND_SPOT);
    unit.setVSMBlurType(2);
    unit.LimitRangeEnable = true;
    writeFuzzSeed(folder + "/shadow_unit.xml", document(4, &unit));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = fuzzSeedFolder()) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    sShadow shadows;
    uFuzzShadow spot(uShadow::KIND_SPOT), point(uShadow::KIND_POINT);
    KxObject* target = (data[0] & 1) != 0 ? static_cast<KxObject*>(shadows.getResourceGroup(data[0] >> 1 & 1))
                                          : static_cast<KxObject*>(&shadows);
    if ((data[0] & 4) != 0) target = &spot;
    if (target == nullptr) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data + 1), static_cast<u32>(size - 1), KxMemoryStream::READABLE);
    KxObjectSerializer serializer;
    prepare(serializer);
    KxObject* read = (data[0] & 8) != 0 ? serializer.readBinary(&stream, kBinaryType, target)
                                        : serializer.readXml(&stream, kDocument, target, 0, false);
    if (read != nullptr && read != target) abort();
    for (u32 frame = 0; frame < 3; ++frame) {
        shadows.update();
        spot.assignViewportResources(frame);
        point.assignViewportResources(frame + 7);
        spot.updateCacheState();
    }
    f32 block[uShadow::SHADOW_BLOCK_WORDS] = {};
    spot.fillShadowConstants(block);
    return 0;
}
