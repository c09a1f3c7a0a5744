#pragma once
// The stage-file writer: builds the object graph of a stage file (character
// "chr", layout parameter "lpm", camera position "cpos", 2D hit region
// "h2d") from a description of classes, properties and values, over the
// real classes through the property system, and writes it with the core's
// binary object writer under the file's header type. It never calls the
// resources' own save.
#include <cstdint>
#include <string>
#include <vector>

class KxObject;

namespace nStageWriter {

// The header types of the four stage files.
inline constexpr uint16_t TYPE_CAMERA_POSITION = 2;
inline constexpr uint16_t TYPE_HIT_2D = 2;
inline constexpr uint16_t TYPE_LAYOUT_PARAMETER = 11;
inline constexpr uint16_t TYPE_CHARACTER = 22;
// The VX set's layout parameter and character files.
inline constexpr uint16_t TYPE_VX_LAYOUT_PARAMETER = 10;
inline constexpr uint16_t TYPE_VX_CHARACTER = 19;

// One property's value as text. `property` is the property's name (the
// Japanese ones as Shift-JIS bytes), with "[i]" for element i of an indexed
// property. Integers and bools ("0", "1", "true", "false") in decimal (an
// unsigned property also takes the negative values of its width), f32 as a
// decimal number, vectors and rectangles as numbers separated by blanks
// (three or four; left top right bottom). An event property is fired and
// takes no text. A resource reference is "CLASS PATH" (the resource's full
// class name and its path, as the resource manager is asked for it) or
// "null"; it needs the resource manager, whose entry, made without loading,
// stands for the resource while the file is written.
struct Value {
    std::string property;
    std::string text;
};

struct Object;

// The record embedded at element `index` of a "class" property.
struct Embedded {
    std::string property;
    uint32_t index = 0;
    std::vector<Value> values;
};

// The elements of a list property (an embedded KxArray), in order.
struct List {
    std::string property;
    std::vector<Object> elements;
};

// An object of class `className` (its full class name) with its values, the
// records embedded in it and its lists.
struct Object {
    std::string className;
    std::vector<Value> values;
    std::vector<Embedded> embedded;
    std::vector<List> lists;
};

// The object graph; null, with `error` set, for an unknown class or
// property, or a value that does not fit its property. The caller owns it.
KxObject* build(const Object& description, std::string& error);

// The file's bytes for a root object.
bool fileBytes(KxObject* root, uint16_t type, std::string& out);

// The host file of a resource path (back slashes become slashes) under the
// host folder `root`, with `extension`.
std::string hostFileOf(const std::string& root, const std::string& path, const std::string& extension);

// build and fileBytes, into the host file `hostPath` (folders made).
bool writeStageFile(const std::string& hostPath, uint16_t type, const Object& description, std::string& error);

}  // namespace nStageWriter

namespace nStageWriter {

// Sample descriptions of the QK set's stage files:
// the court's camera positions (positions 0 and 1 resting on cuts 0 and 1,
// the change 0 to 1 playing cut 2, 1 to 0 playing cut 2 backwards);
Object sampleCameraPosition();
// a place's layout parameters (no ornaments, one general position rule,
// no hits, talkable ids 1 and 2);
Object sampleLayoutParameter();
// a character (three motions, one facial entry, neck joint 1 with turns of
// 30 degrees, body turns of 15, no shadow, no coordinates);
Object sampleCharacter();
// a picture's hit regions (two regions of flag type 3, flags 10 and 11).
Object sampleHit2D();

// The point-out hit regions of a set's point-out table rows (set 1 rows
// 0-2, set 2 rows 1-2, which stand for ids 0 and 1): flag type 3; a small
// centre region (180, 100, 220, 140) with hit flag -1, then the left half
// (flag 20 + row) and the right half (flag 30 + row) of the 400 x 240 space.
struct PointOutRow {
    uint32_t row;
    std::string path;
};
std::vector<PointOutRow> pointOutRows(bool vx);
inline constexpr int32_t kPointOutLeftFlag = 20;
inline constexpr int32_t kPointOutRightFlag = 30;
inline constexpr uint32_t kPointOutFlagType = 3;
Object pointOutHit2D(bool vx, uint32_t row);

// The courts' table: the QK court with camera positions 2 and 3 besides
// (cuts 1 and 0), the trial's third witness and a view without a witness.
Object courtSampleCameraPosition();
// The VX set's court table and place layout parameters: the same court
// table, and one ornament entry hidden in cut 2 besides the QK rules.
Object vxSampleCameraPosition();
Object vxSampleLayoutParameter();

// An effect emitter that plays the list at `listPath` at (0, 3, 0) at half
// speed, steering its play speed and place (control bits 8 and 12), with the
// start requested; a simple effect showing that list's first entry at the
// vertices of `verticesPath` from (1, 2, 3).
Object sampleEffectEmitter(const std::string& listPath);
Object sampleSimpleEffect(const std::string& listPath, const std::string& verticesPath);
// The header type the effect unit stage files are written under.
inline constexpr uint16_t TYPE_EFFECT_UNIT = 1;

// The four samples into `hostFolder` as "court.cpos", "place02_lpm.lpm",
// "c001.chr" and "point00.h2d".
bool writeSamples(const std::string& hostFolder, std::string& error);

}  // namespace nStageWriter
