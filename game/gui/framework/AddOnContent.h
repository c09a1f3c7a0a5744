#pragma once
// The folder of the installed add-on content: "AddOnContents", the content
// id (a setting), then "00\0002\". The add-on message files and pictures lie
// below it.
#include "platform/types.h"

namespace nAddOnContent {

constexpr u32 ID_SIZE = 32;

// The id is "00000001" until set. Takes `id` as the content id; an empty id, one that does not fit or one
// with anything but letters, digits, '_' and '-' is refused (false, the id
// kept).
bool setContentId(const char* id);
const char* getContentId();
// The add-on folder followed by `file` into `out` (`size` bytes); false,
// and `out` empty, when it does not fit.
bool makePath(char* out, u32 size, const char* file);

}  // namespace nAddOnContent
