// Loads fuzzer bytes as a bank, an SE request, a stream request, a
// directional set or a curve set (the first byte chooses, and may put the
// format's magic and version in front), against a resource manager over an
// empty folder, so that nothing further loads. A file that loads is used:
// lookups, chains, choices, curves and speakers, then saved and loaded again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SoundFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "sound/bank/rSoundBank.h"
#include "sound/bank/rSoundRequest.h"
#include "sound/bank/rSoundStreamRequest.h"
#include "sound/curve/rSoundCurveSet.h"
#include "sound/curve/rSoundDirectionalSet.h"

namespace {

bool visit(rSoundBank::Entry*, void*, u32 ordinal) { return ordinal < 8; }

void speakers(const cSoundSpeakerSetData* set) {
    if (set == nullptr) return;
    const KxMatrix44 identity = KxMatrix44::identity();
    for (u32 i = 0; i <= set->mSpeakerNum && i < 8; ++i) {
        for (u32 mode = 0; mode < 5; ++mode) {
            cSoundSpeakerSetData copy = *set;
            copy.mCoordinate = mode;
            cSoundSpeakerSetData::evaluateSpeaker(&copy, i, identity, identity, {1.0f, 0.0f, 2.0f, 0.0f});
        }
    }
}

template <class T>
void chains(T& request) {
    for (u32 i = 0; i < request.getEntryCount(); ++i) {
        auto* entry = request.getEntry(i);
        speakers(entry->mpSpeakerSet);
        for (u32 step = 0; entry != nullptr && step < 16; ++step) entry = request.nextEntry(*entry);
    }
    for (u32 number = 0; number < 70000; number += 331) request.findEntry(number);
}

void use(rSoundBank& bank) {
    for (u32 i = 0; i < bank.getGroupCount(); ++i) {
        for (u32 note : {0u, 60u, 255u}) bank.forEachChosenEntry(visit, nullptr, bank.getGroup(i).getNumber(), note, 100);
    }
    bank.findRange(0);
}
void use(rSoundRequest& request) { chains(request); }
void use(rSoundStreamRequest& request) {
    chains(request);
    for (u32 i = 0; i < request.getEntryCount(); ++i) {
        for (u32 slot = 0; slot < 17; ++slot) request.getEntry(i)->getParamSlot(slot);
    }
    request.releaseIdleSources();
}
void use(rSoundDirectionalSet& set) {
    for (u32 i = 0; i < set.getIndexCount(); ++i) {
        for (f32 x : {-1.0f, 0.0f, 0.3f, 0.99f, 1.0f}) set.evaluate(set.getIndex(i)->mNo, x);
    }
}
void use(rSoundCurveSet& set) {
    for (u32 i = 0; i <= set.getIndexCount() && i < 64; ++i) {
        for (f32 d : {-1.0f, 0.0f, 5.0f, 1e6f}) {
            set.evaluateVolume(i, d);
            set.evaluateReverb(i, d);
            set.evaluateLfe(i, d);
        }
    }
}

template <class T>
void loadAndUse(std::vector<uint8_t>& bytes) {
    T* resource = kxNew<T>();
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    if (resource->load(stream)) {
        resource->postLoad();
        use(*resource);
        KxMemoryStream out;
        if (resource->save(out)) {
            std::vector<uint8_t> saved(out.getBuffer(), out.getBuffer() + out.tell());
            T* again = kxNew<T>();
            KxMemoryStream in;
            in.attach(saved.data(), static_cast<u32>(saved.size()), KxMemoryStream::READABLE);
            if (again->load(in)) use(*again);
            kxDelete(again);
        }
    }
    kxDelete(resource);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    kxFuzzStartEmptyResourceManager();
    std::vector<uint8_t> bytes(data + 1, data + size);
    static const struct {
        char magic[5];
        uint32_t version;
    } kFormats[5] = {{"SBKR", 4}, {"SRQR", 5}, {"STQR", 8}, {"SDSR", 2}, {"SCSR", 2}};
    const uint32_t format = (data[0] & 0x7F) % 5;
    if (bytes.size() >= 8 && (data[0] & 0x80) != 0) {
        std::memcpy(bytes.data(), kFormats[format].magic, 4);
        std::memcpy(bytes.data() + 4, &kFormats[format].version, 4);
    }
    switch (format) {
    case 0: loadAndUse<rSoundBank>(bytes); break;
    case 1: loadAndUse<rSoundRequest>(bytes); break;
    case 2: loadAndUse<rSoundStreamRequest>(bytes); break;
    case 3: loadAndUse<rSoundDirectionalSet>(bytes); break;
    default: loadAndUse<rSoundCurveSet>(bytes); break;
    }
    return 0;
}
