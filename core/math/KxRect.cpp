#include "core/math/KxRect.h"

#include <algorithm>

namespace {

bool isEmpty(const KxRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

int KxRect::subtract(const KxRect& cut, KxRect (&pieces)[4]) const {
    const bool overlap = left < cut.right && top < cut.bottom && cut.left < right && cut.top < bottom;
    if (!overlap) {
        pieces[0] = *this;
        return 1;
    }
    // The cut clipped to this rectangle; the strips around it cover the rest.
    const s32 l = std::max(left, cut.left);
    const s32 r = std::min(right, cut.right);
    const s32 t = std::max(top, cut.top);
    const s32 b = std::min(bottom, cut.bottom);
    const KxRect candidates[4] = {{left, top, l, bottom}, {r, top, right, bottom}, {l, top, r, t}, {l, b, r, bottom}};
    int count = 0;
    for (const KxRect& piece : candidates) {
        if (!isEmpty(piece)) {
            pieces[count++] = piece;
        }
    }
    return count;
}
