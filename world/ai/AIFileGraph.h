#pragma once
// The checks the AI file readers make before they keep what a read made:
// the objects must form a tree (each made by the read and reached once),
// and whatever is not kept is freed without following its links, which may
// name objects that are kept or that are freed too.
#include <unordered_set>
#include <vector>

#include "core/object/KxObject.h"

class KxDTI;
class KxStream;
class cAIFSMCluster;
class rAIFSM;

namespace nAIFile {

using ObjectSet = std::unordered_set<const KxObject*>;

// Reads a binary object file of `type` whose root is of class `root`,
// creating only objects of the `allowed` classes (and their descendants);
// every AI object the read made, a failed read's too, is appended to `made`.
// The root, or null.
KxObject* readFile(KxStream& stream, u16 type, const KxDTI* root, const KxDTI* const* allowed, u32 allowedNum,
                   std::vector<KxObject*>& made);
// Whether the object is null, or was made by the read and is reached for
// the first time (it is then added to `reached`).
bool reachOnce(const KxObject* object, const ObjectSet& made, ObjectSet& reached);
// Whether the machine's clusters form such a tree, nested at most `levels`
// deep; the machine itself is not counted.
bool isMachineTree(const rAIFSM& machine, u32 levels, const ObjectSet& made, ObjectSet& reached);
// Deletes every made object that is not reached, each after it forgot the
// objects it owns.
void discardUnreached(const std::vector<KxObject*>& made, const ObjectSet& reached);

}  // namespace nAIFile
