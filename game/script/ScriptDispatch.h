#pragma once
// cScriptDispatch: one table per episode set of the handler and the
// continuation of every opcode 1-803. It is read only after the range test
// (handlers 1-803, continuations 3-784), so a record or a saved waiting
// opcode of any value reaches no entry outside it. Family files fill their
// rows as they land; an empty entry does nothing.
#include <initializer_list>

#include "game/script/cScriptParam.h"

template <class Player>
class cScriptDispatch {
public:
    using Fn = void (Player::*)();
    static constexpr u32 CONTINUATION_MIN = 3;
    static constexpr u32 CONTINUATION_MAX = 784;

    struct Entry {
        Fn mHandler = nullptr;
        Fn mContinuation = nullptr;
    };

    Fn handlerOf(u32 opcode) const {
        return opcode >= 1 && opcode <= cScriptParam::OPCODE_MAX ? mEntries[opcode].mHandler : nullptr;
    }
    Fn continuationOf(u32 opcode) const {
        return opcode >= CONTINUATION_MIN && opcode <= CONTINUATION_MAX ? mEntries[opcode].mContinuation : nullptr;
    }

    // A handler for every opcode of a list; a pair {a, b} of a range list
    // stands for a-b.
    void setHandler(std::initializer_list<u32> opcodes, Fn handler) {
        for (u32 op : opcodes) set(op, handler, true);
    }
    void setHandlerRanges(std::initializer_list<std::initializer_list<u32>> ranges, Fn handler) {
        for (const auto& range : ranges) {
            const u32 first = *range.begin();
            const u32 last = range.size() > 1 ? *(range.begin() + 1) : first;
            for (u32 op = first; op <= last; ++op) set(op, handler, true);
        }
    }
    void setContinuation(std::initializer_list<u32> opcodes, Fn continuation) {
        for (u32 op : opcodes) set(op, continuation, false);
    }

private:
    void set(u32 op, Fn fn, bool handler) {
        if (op < 1 || op > cScriptParam::OPCODE_MAX) return;
        (handler ? mEntries[op].mHandler : mEntries[op].mContinuation) = fn;
    }

    Entry mEntries[cScriptParam::OPCODE_MAX + 1] = {};
};
