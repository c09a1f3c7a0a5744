#pragma once
// The flag tables that both sets' court-record snapshots copy: each set
// names its retry table and its shared tables, in the copy's order, once.
#include <type_traits>
#include <utility>

#include "game/app/sAppFlag.h"

namespace nScenarioSave {

// The table class of a flag store member.
template <auto Member>
using cFlagTableOf = std::remove_reference_t<decltype(std::declval<sAppFlag&>().*Member)>;

// Retry and Shared are the set's members of sAppFlag; Words is the
// scenario manager's {words, count} pair.
template <auto Retry, auto... Shared>
struct cFlagCopy {
    // The retry flags follow the shared tables in the game block.
    static constexpr u32 SHARED_WORDS = (cFlagTableOf<Shared>::WORD_COUNT + ...);
    static constexpr u32 RETRY_WORDS = cFlagTableOf<Retry>::WORD_COUNT;

    // The shared tables in the copy's order; their count, 0 without a flag store.
    template <class Words>
    static u32 listShared(Words* out) {
        sAppFlag* flags = sAppFlag::getInstance();
        if (flags == nullptr) return 0;
        u32 count = 0;
        ((out[count++] = Words{(flags->*Shared).mRaw, cFlagTableOf<Shared>::WORD_COUNT}), ...);
        return count;
    }
    // The live retry flags (no words without a flag store).
    template <class Words>
    static Words retry() {
        sAppFlag* flags = sAppFlag::getInstance();
        return Words{flags != nullptr ? (flags->*Retry).mRaw : nullptr, RETRY_WORDS};
    }
};

}  // namespace nScenarioSave
