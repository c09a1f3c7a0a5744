#pragma once
// cScriptParam: the command record of the script players, 324 bytes without
// gaps (opcode, eight integer and eight float argument words, the first four
// words as text). The players keep it as their current command and write it
// verbatim into their save blocks, so its layout is a stored format.
#include <cstddef>

#include "platform/types.h"

struct cScriptParam {
    static constexpr u32 ARG_NUM = 8;
    static constexpr u32 STR_NUM = 4;
    static constexpr u32 STR_SIZE = 64;
    // Opcodes that the dispatch tables index: 1-803.
    static constexpr u32 OPCODE_MAX = 803;
    // The opcodes with a fixed meaning to the record and the text object.
    static constexpr u32 OP_BLOCK_BEGIN = 2;
    static constexpr u32 OP_READ_FLAG = 801;
    static constexpr u32 OP_MACRO_BEGIN = 802;
    static constexpr u32 OP_MACRO_END = 803;
    static constexpr u32 OP_INLINE_TEXT = 517;

    u32 id;
    s32 arg[ARG_NUM];
    f32 farg[ARG_NUM];
    char str[STR_NUM][STR_SIZE];

    // Every word text ends in a zero within its buffer (records restored
    // from outside data need not).
    void terminateStrings() {
        for (auto& word : str) word[STR_SIZE - 1] = '\0';
    }
};

static_assert(sizeof(cScriptParam) == 324);
static_assert(offsetof(cScriptParam, arg) == 4);
static_assert(offsetof(cScriptParam, farg) == 36);
static_assert(offsetof(cScriptParam, str) == 68);
