// Feeds arbitrary bytes as a scene document of one light class through
// KxObjectSerializer into a light of that class, then runs its frame: move,
// update (bounds, constants and keys from the values read) and its
// harmonics at a few spheres. The first byte picks the class (bits 0-2) and
// the form (bit 3: binary, else XML); the rest is the document. Reading
// creates no other object. With KX_FUZZ_WRITE_SEEDS set, writes one XML
// document of every class into the folder ("light_NAME.xml", some with a
// range that ends where it starts) and exits.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/serial/KxObjectSerializer.h"
#include "fx/light/uAreaLights.h"
#include "fx/light/uGlobalLights.h"
#include "fx/light/uLocalLights.h"
#include "render/device/cDraw.h"

namespace {

constexpr const char* kDocument = "KvFramework Scene 1.0";
constexpr u16 kBinaryType = 0x4C47;

// The only class reading may create, of which there is none: the read
// fills the given light and makes nothing else.
class cNoLightObject : public KxObject {
    KX_DECLARE_CLASS(cNoLightObject)
};

}  // namespace

KX_DEFINE_CLASS_NO_CREATE(cNoLightObject, KxObject, KxDTI::ABSTRACT);

namespace {

uLight* makeLight(u32 which) {
    switch (which & 7) {
        case 0: return kxNew<uInfiniteLight>();
        case 1: return kxNew<uPointLight>();
        case 2: return kxNew<uSpotLight>();
        case 3: return kxNew<uAmbientLight>();
        case 4: return kxNew<uCapsuleLight>();
        case 5: return kxNew<uCuboidLight>();
        case 6: return kxNew<uHemiSphereLight>();
        default: return kxNew<uPointLight>();
    }
}

void prepare(KxObjectSerializer& serializer) {
    static const KxDTI* const allowed[] = {&cNoLightObject::DTI};
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    serializer.setAllowedClasses(allowed, 1);
}

std::vector<uint8_t> document(uLight* light) {
    KxMemoryStream out(4096, KxMemoryStream::READABLE | KxMemoryStream::WRITABLE, nullptr);
    KxObjectSerializer serializer;
    prepare(serializer);
    if (!serializer.writeXml(&out, kDocument, light, 0, true)) abort();
    return std::vector<uint8_t>(out.getBuffer(), out.getBuffer() + out.getSize());
}

void writeSeeds(const std::string& folder) {
    for (u32 which = 0; which < 7; ++which) {
        uLight* light = makeLight(which);
        if (auto* point = dynamic_cast<uPointLight*>(light)) point->mEnd = point->mStart;
        if (auto* spot = dynamic_cast<uSpotLight*>(light)) spot->mSpread = 0.0f;
        if (auto* cuboid = dynamic_cast<uCuboidLight*>(light)) cuboid->mDecreaseEnd = cuboid->mIncreaseStart;
        std::vector<uint8_t> bytes{uint8_t(which)};
        const std::vector<uint8_t> text = document(light);
        bytes.insert(bytes.end(), text.begin(), text.end());
        writeFuzzSeed(folder + "/light_" + light->getDTI()->getName() + ".xml", bytes);
        kxDelete(light);
    }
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
    static cDraw draw;
    uLight* light = makeLight(data[0]);
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data + 1), static_cast<u32>(size - 1), KxMemoryStream::READABLE);
    KxObjectSerializer serializer;
    prepare(serializer);
    KxObject* read = (data[0] & 8) != 0 ? serializer.readBinary(&stream, kBinaryType, light)
                                        : serializer.readXml(&stream, kDocument, light, 0, false);
    if (read != nullptr && read != light) abort();
    for (u32 frame = 0; frame < 2; ++frame) {
        light->move();
        light->update();
    }
    const KxSphere spheres[3] = {{{0, 0, 0}, 1}, {{0, 0, 1500}, 10}, {{100, -50, 20}, 0}};
    for (const KxSphere& sphere : spheres) {
        f32 record[36] = {};
        light->computeSH(draw, sphere, record);
    }
    kxDelete(light);
    return 0;
}
