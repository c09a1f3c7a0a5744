#pragma once
// The checks the AI file readers make before they keep what a read made:
// the objects must form a tree (each made by the read and reached once),
// and whatever is not kept is freed without following its links, which may
// name objects that are kept or that are freed too.
#include <unordered_set>
#include <vector>

#include "core/object/KxObject.h"

class cAIFSMCluster;
class rAIFSM;

namespace nAIFile {

using ObjectSet = std::unordered_set<const KxObject*>;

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
