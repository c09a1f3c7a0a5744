#pragma once
// The library's effect-chain record over a list of chain entries; `store`
// holds the descriptors for as long as the record is used.
#include <FAudio.h>

#include <vector>

#include "platform/audio/Voice.h"

namespace nAudio {

inline FAudioEffectChain makeChain(const std::vector<ChainEntry>& entries, std::vector<FAudioEffectDescriptor>& store) {
    store.clear();
    for (const ChainEntry& e : entries) {
        store.push_back(FAudioEffectDescriptor{static_cast<FAPO*>(e.effect), e.enabled ? u8{1} : u8{0}, e.outputChannels});
    }
    return FAudioEffectChain{static_cast<u32>(store.size()), store.data()};
}

} // namespace nAudio
