// The VX set's rows of the record and dispatch family: the read-flag and
// macro opcodes, the commands whose execution only starts their wait, and
// the set's table of short continuations.
#include "game/script/VXScriptPlayer.h"

namespace nVX {

void registerCoreCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    d.setHandler({801}, &P::cmdReadFlagPage);
    d.setHandler({802}, &P::cmdMacroBegin);
    d.setHandler({803}, &P::cmdMacroEnd);
    d.setHandlerRanges({{4},        {21, 22},   {26},       {33, 34},   {39},  {57},  {64},  {66},  {71},  {73},
                        {75},       {77},       {82},       {97},       {113}, {119}, {135}, {191}, {200}, {211},
                        {220},      {223, 226}, {228, 229}, {248, 249}, {274}, {282}, {305}, {314}, {316}, {320},
                        {324},      {340},      {344},      {355},      {361, 363}, {371}, {387}, {395, 396}, {445, 446},
                        {469},      {471},      {489},      {500},      {513, 514}, {525}, {530}, {540}, {551, 552},
                        {573},      {577},      {579, 582}, {632},      {639, 640}, {650, 651}, {663}, {669, 670},
                        {676},      {733},      {784}},
                       &P::cmdBeginWait);
    d.setContinuation({3}, &P::runTimedWait);
    d.setContinuation({4, 108, 325, 728}, &P::runJumpArg0);
    d.setContinuation({26}, &P::runPlayer2JumpArg0);
    d.setContinuation({30}, &P::runJumpArg3);
    d.setContinuation({32}, &P::runBranchArg0);
    d.setContinuation({50, 158, 384}, &P::runJumpArg1);
    d.setContinuation({52, 58, 107, 381}, &P::runJumpArg2);
    d.setContinuation({57, 143, 168, 208, 407, 408, 500}, &P::runEndAtOnce);
    d.setContinuation({270}, &P::runUnitGone);
    d.setContinuation({327, 589, 780}, &P::runJumpArg2AndEnd);
    // No message-effect unit exists yet: the effect waits end at once.
    d.setContinuation({340, 344}, &P::waitMessageEffect);
    d.setContinuation({355}, &P::runPresentedItemJump);
    d.setContinuation({387}, &P::runPendingB);
    d.setContinuation({393}, &P::runBgScriptArg0);
    d.setContinuation({394}, &P::runPendingA);
    d.setContinuation({733}, &P::runThanks);
    d.setContinuation({781}, &P::runShortTimedWait);
    d.setContinuation({260, 459, 583, 584, 735, 736}, &P::cmdNothing);
}

}  // namespace nVX
