#pragma once
// Asked before kxDelete destroys an object on this thread while the watch
// lives. A reader that keeps pointers to the objects it made uses one: a
// setter may delete halfway through a read what the read made, and the
// reader either takes the object over (it decides later whether it stays)
// or forgets it. Watches nest; the innermost is asked first.
class KxObject;

class KxDeleteWatch {
public:
    // True when the watcher takes `object` over: it is not destroyed now,
    // and the watcher deletes it itself.
    using Hook = bool (*)(void* context, KxObject* object);

    KxDeleteWatch(Hook hook, void* context);
    ~KxDeleteWatch();
    KxDeleteWatch(const KxDeleteWatch&) = delete;
    KxDeleteWatch& operator=(const KxDeleteWatch&) = delete;

    // Called by kxDelete first; true when a watcher took the object over.
    static bool takesOver(KxObject* object);

private:
    Hook mpHook;
    void* mpContext;
    KxDeleteWatch* mpOuter;
};
