#pragma once
// A command record as the tag handler builds it: the opcode and its words.
#include <initializer_list>

#include "game/script/cScriptParam.h"

namespace nScriptTest {

inline cScriptParam record(u32 opcode, std::initializer_list<s32> args) {
    cScriptParam param{};
    param.id = opcode;
    u32 i = 0;
    for (s32 a : args) param.arg[i++] = a;
    return param;
}

}  // namespace nScriptTest
