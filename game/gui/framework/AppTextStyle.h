#pragma once
// The colour codes of the game's texts: opcodes 5-19 and 41 take the script
// colour of their number, the saving opcodes keep the colour in force and
// 519 brings the kept colour back; the second colour (outline or shadow)
// follows the text's colour mode each time.
#include "platform/types.h"

struct cScriptParam;
class uGUI;
namespace nGUI {
class MessageText;
struct GlyphContext;
struct MTag;
}  // namespace nGUI

namespace nAppTextStyle {

constexpr u32 OP_SAVE_COLOR = 507;
constexpr u32 OP_SAVE_COLOR_VX = 516;
constexpr u32 OP_RESTORE_COLOR = 519;

// The second colour of `mode` for `textColor`: 0 none (-1), 1 white with
// the text colour's alpha, 2 the text colour, 3 `current` unchanged.
u32 secondColorOf(u32 mode, u32 textColor, u32 current);
// Applies `record` to the style state of `text` with the text's saved
// colour; nothing outside episode sets 1 and 2.
void applyCode(const nGUI::MessageText& text, nGUI::GlyphContext& context, const cScriptParam& record, u32& saved);
// The command record of an application node, or null for another node.
const cScriptParam* recordOf(const nGUI::MTag* tag);
// The owner is the script player of the current episode set.
bool isCurrentScriptPlayer(const uGUI* owner);

}  // namespace nAppTextStyle
