// The QK set's rows of the record and dispatch family: the read-flag and
// macro opcodes, the commands whose execution only starts their wait, and
// the opcodes that have no effect in this set.
#include "game/script/uScriptPlayer.h"

namespace nQK {

void registerCoreCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    d.setHandler({801}, &P::cmdReadFlagPage);
    d.setHandler({802}, &P::cmdMacroBegin);
    d.setHandler({803}, &P::cmdMacroEnd);
    d.setHandler({4,   22,  26,  33,  34,  39,  57,  66,  71,  73,  75,  77,  82,  97,  113, 119, 135, 137, 191, 200,
                  211, 220, 223, 224, 225, 226, 228, 229, 234, 248, 249, 274, 305, 314, 316, 320, 324, 340, 344, 355,
                  361, 362, 363, 364, 371, 387, 395, 396, 446, 469, 471, 489, 500, 504, 513, 514, 525, 530, 540, 552,
                  573, 577, 579, 580, 581, 582, 632, 639, 640, 650, 651, 663, 669, 670, 676, 733, 784},
                 &P::cmdBeginWait);
    d.setHandlerRanges({{2},        {35, 36},   {40},       {42},       {47},       {55},       {76},       {79},
                        {132, 133}, {159},      {181, 184}, {189},      {214, 216}, {295},      {310},      {382},
                        {399},      {407, 408}, {419, 439}, {442, 443}, {448, 453}, {455, 456}, {460},      {468},
                        {470},      {476, 481}, {484},      {495, 499}, {505},      {507},      {517},      {519},
                        {547},      {554},      {564, 565}, {571},      {583, 584}, {609, 612}, {614},      {625, 626},
                        {628, 629}, {633, 636}, {642, 649}, {652, 654}, {656, 659}, {664},      {671, 673}, {677, 679},
                        {686},      {692},      {694},      {699},      {713, 727}, {729},      {734, 779}, {792, 799}},
                       &P::cmdNothing);
}

}  // namespace nQK
