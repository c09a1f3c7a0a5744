#pragma once
// The sample state machine of a character ("fsm"): one state, without
// transitions, whose processes are "SetFace" (mFace 1) and "SetMotion"
// (mMotionNo 0, the talking motion 2), with the command classes of the QK
// or the VX set. Built over the real AI data classes, the parameters from
// descriptions of their values, and written as a binary object file of
// type 2.
#include <cstdint>
#include <string>
#include <vector>

namespace nStageWriter {

inline constexpr uint16_t TYPE_FSM = 2;

// The file's bytes; empty, with `error` set, when a class is missing.
std::vector<uint8_t> sampleFsm(bool vx, std::string& error);

}  // namespace nStageWriter
