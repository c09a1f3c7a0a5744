#pragma once
// Loading one message file ("gmd") at once for the story units that show
// scripts: the file's resource when it loaded, else null (a failed request
// is released again).
class rGUIMessage;

namespace nAppMessageFile {

rGUIMessage* load(const char* path);
// The same with the path's language code replaced by the text language's.
rGUIMessage* loadLocalised(const char* path);
void release(rGUIMessage*& message);

}  // namespace nAppMessageFile
