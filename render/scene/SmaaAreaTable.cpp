#include "render/scene/SmaaAreaTable.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace nSmaa {

namespace {

constexpr u32 kSamplesDiag = 30;
constexpr double kSmoothMaxDistance = 32.0;
constexpr double kOrthoOffsetValues[kOrthoOffsets] = {0.0, -0.25, 0.25, -0.125, 0.125, -0.375, 0.375};
constexpr double kDiagOffsetValues[kDiagOffsets][2] = {
    {0.0, 0.0}, {0.25, -0.25}, {-0.25, 0.25}, {0.125, -0.125}, {-0.125, 0.125}};
// Tile of each pattern: the rounded edge values (0, 1, 3, 4 of four times
// 0, 0.25, 0.75, 1) of the two ends.
constexpr TilePlace kOrthoTiles[16] = {{0, 0}, {3, 0}, {0, 3}, {3, 3}, {1, 0}, {4, 0}, {1, 3}, {4, 3},
                                       {0, 1}, {3, 1}, {0, 4}, {3, 4}, {1, 1}, {4, 1}, {1, 4}, {4, 4}};
constexpr TilePlace kDiagTiles[16] = {{0, 0}, {1, 0}, {0, 2}, {1, 2}, {2, 0}, {3, 0}, {2, 2}, {3, 2},
                                      {0, 1}, {1, 1}, {0, 3}, {1, 3}, {2, 1}, {3, 1}, {2, 3}, {3, 3}};

struct Point {
    double x, y;
};

Areas operator+(Areas a, Areas b) { return {a.mFirst + b.mFirst, a.mSecond + b.mSecond}; }
Areas half(Areas a) { return {a.mFirst / 2.0, a.mSecond / 2.0}; }

// The area between the line p1 -> p2 and the edge, over the pixel x .. x + 1:
// below the edge in the first value, above it in the second.
Areas lineArea(Point p1, Point p2, double x) {
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    const double x1 = x;
    const double x2 = x + 1.0;
    const double y1 = p1.y + dy * (x1 - p1.x) / dx;
    const double y2 = p1.y + dy * (x2 - p1.x) / dx;
    const bool inside = (x1 >= p1.x && x1 < p2.x) || (x2 > p1.x && x2 <= p2.x);
    if (!inside) return {};
    const bool trapezoid =
        std::copysign(1.0, y1) == std::copysign(1.0, y2) || std::fabs(y1) < 1e-4 || std::fabs(y2) < 1e-4;
    if (trapezoid) {
        const double a = (y1 + y2) / 2.0;
        return a < 0.0 ? Areas{std::fabs(a), 0.0} : Areas{0.0, std::fabs(a)};
    }
    // The line crosses the edge inside the pixel: two triangles.
    const double cross = -p1.y * dx / dy + p1.x;
    double whole = 0.0;
    const double fraction = std::modf(cross, &whole);
    const double a1 = cross > p1.x ? y1 * fraction / 2.0 : 0.0;
    const double a2 = cross < p2.x ? y2 * (1.0 - fraction) / 2.0 : 0.0;
    const double a = std::fabs(a1) > std::fabs(a2) ? a1 : -a2;
    return a < 0.0 ? Areas{std::fabs(a1), std::fabs(a2)} : Areas{std::fabs(a2), std::fabs(a1)};
}

// Short U shapes are rounded off: their areas move towards the square root
// of twice the area, less so the longer the shape.
Areas smoothArea(double d, Areas a1, Areas a2) {
    const double p = std::clamp(d / kSmoothMaxDistance, 0.0, 1.0);
    auto lerpRoot = [p](double a) {
        const double b = std::sqrt(a * 2.0) * 0.5;
        return b + (a - b) * p;
    };
    return {lerpRoot(a1.mFirst) + lerpRoot(a2.mFirst), lerpRoot(a1.mSecond) + lerpRoot(a2.mSecond)};
}

// Share of the pixel whose corner is `at` on the positive side of the line
// p1 -> p2, sampled on a 30 x 30 grid.
double sampledArea(Point p1, Point p2, Point at) {
    if (p1.x == p2.x && p1.y == p2.y) return 1.0;
    const double xm = (p1.x + p2.x) / 2.0;
    const double ym = (p1.y + p2.y) / 2.0;
    const double a = p2.y - p1.y;
    const double b = p1.x - p2.x;
    u32 count = 0;
    for (u32 i = 0; i < kSamplesDiag; ++i) {
        for (u32 j = 0; j < kSamplesDiag; ++j) {
            const double x = at.x + double(i) / (kSamplesDiag - 1);
            const double y = at.y + double(j) / (kSamplesDiag - 1);
            if (a * (x - xm) + b * (y - ym) > 0.0) ++count;
        }
    }
    return double(count) / (kSamplesDiag * kSamplesDiag);
}

// The diagonal line p1 -> p2 (moved by the offset) over the pixel at
// distance `left` and its opposite.
Areas diagLineArea(Point p1, Point p2, double left, Point offset) {
    p1 = {p1.x + offset.x, p1.y + offset.y};
    p2 = {p2.x + offset.x, p2.y + offset.y};
    const double a1 = sampledArea(p1, p2, {1.0 + left, left});
    const double a2 = sampledArea(p1, p2, {1.0 + left, 1.0 + left});
    return {1.0 - a1, a2};
}

}  // namespace

TilePlace orthogonalTile(u32 pattern) { return kOrthoTiles[pattern & 15]; }
TilePlace diagonalTile(u32 pattern) { return kDiagTiles[pattern & 15]; }

Areas orthogonalAreas(u32 pattern, double left, double right, double offset) {
    const double d = left + right + 1.0;
    const double o1 = 0.5 + offset;
    const double o2 = 0.5 + offset - 1.0;
    const Point middle{d / 2.0, 0.0};
    // Z shapes with an offset blend the full line with the two half lines,
    // so that they meet the L shapes their side pixels see.
    auto zShape = [&](double from, double to) {
        const Areas full = lineArea({0.0, from}, {d, to}, left);
        if (std::fabs(offset) <= 0.0) return full;
        return half(full + lineArea({0.0, from}, middle, left) + lineArea(middle, {d, to}, left));
    };
    switch (pattern) {
    case 1:  // an L from below on the left
        return left <= right ? lineArea({0.0, o2}, middle, left) : Areas{};
    case 2:  // an L from below on the right
        return left >= right ? lineArea(middle, {d, o2}, left) : Areas{};
    case 3:  // a U opening downwards
        return smoothArea(d, lineArea({0.0, o2}, middle, left), lineArea(middle, {d, o2}, left));
    case 4:  // an L from above on the left
        return left <= right ? lineArea({0.0, o1}, middle, left) : Areas{};
    case 6:
        return zShape(o1, o2);
    case 7:
    case 14:
        return lineArea({0.0, o1}, {d, o2}, left);
    case 8:  // an L from above on the right
        return left >= right ? lineArea(middle, {d, o1}, left) : Areas{};
    case 9:
        return zShape(o2, o1);
    case 11:
    case 13:
        return lineArea({0.0, o2}, {d, o1}, left);
    case 12:  // a U opening upwards
        return smoothArea(d, lineArea({0.0, o1}, middle, left), lineArea(middle, {d, o1}, left));
    default:  // no crossing edge, or crossings on both sides of an end
        return {};
    }
}

Areas diagonalAreas(u32 pattern, double left, double right, double offsetX, double offsetY) {
    const double d = left + right + 1.0;
    const Point offset{offsetX, offsetY};
    auto area = [&](Point p1, Point p2) { return diagLineArea(p1, p2, left, offset); };
    // The ends of the lines are not known for every pattern: the mean of
    // both possible endings.
    auto blend = [&](Point a1, Point a2, Point b1, Point b2) { return half(area(a1, a2) + area(b1, b2)); };
    switch (pattern) {
    case 0:
        return blend({1.0, 1.0}, {1.0 + d, 1.0 + d}, {1.0, 0.0}, {1.0 + d, 0.0 + d});
    case 1:
        return blend({1.0, 0.0}, {0.0 + d, 0.0 + d}, {1.0, 0.0}, {1.0 + d, 0.0 + d});
    case 2:
        return blend({0.0, 0.0}, {1.0 + d, 0.0 + d}, {1.0, 0.0}, {1.0 + d, 0.0 + d});
    case 3:
        return area({1.0, 0.0}, {1.0 + d, 0.0 + d});
    case 4:
        return blend({1.0, 1.0}, {0.0 + d, 0.0 + d}, {1.0, 1.0}, {1.0 + d, 0.0 + d});
    case 5:
        return blend({1.0, 1.0}, {0.0 + d, 0.0 + d}, {1.0, 0.0}, {1.0 + d, 0.0 + d});
    case 6:
        return area({1.0, 1.0}, {1.0 + d, 0.0 + d});
    case 7:
        return blend({1.0, 1.0}, {1.0 + d, 0.0 + d}, {1.0, 0.0}, {1.0 + d, 0.0 + d});
    case 8:
        return blend({0.0, 0.0}, {1.0 + d, 1.0 + d}, {1.0, 0.0}, {1.0 + d, 1.0 + d});
    case 9:
        return area({1.0, 0.0}, {1.0 + d, 1.0 + d});
    case 10:
        return blend({0.0, 0.0}, {1.0 + d, 1.0 + d}, {1.0, 0.0}, {1.0 + d, 0.0 + d});
    case 11:
        return blend({1.0, 0.0}, {1.0 + d, 1.0 + d}, {1.0, 0.0}, {1.0 + d, 0.0 + d});
    case 12:
        return area({1.0, 1.0}, {1.0 + d, 1.0 + d});
    case 13:
        return blend({1.0, 1.0}, {1.0 + d, 1.0 + d}, {1.0, 0.0}, {1.0 + d, 1.0 + d});
    case 14:
        return blend({1.0, 1.0}, {1.0 + d, 1.0 + d}, {1.0, 1.0}, {1.0 + d, 0.0 + d});
    default:
        return blend({1.0, 1.0}, {1.0 + d, 1.0 + d}, {1.0, 0.0}, {1.0 + d, 0.0 + d});
    }
}

namespace {

u8 toByte(double value) { return u8(std::clamp(std::lround(value * 255.0), 0L, 255L)); }

void put(std::vector<u8>& table, u32 x, u32 y, Areas areas) {
    u8* at = &table[(size_t(y) * kAreaWidth + x) * kAreaTexelBytes];
    at[0] = toByte(areas.mFirst);
    at[1] = toByte(areas.mSecond);
}

std::vector<u8> buildTable() {
    std::vector<u8> table(size_t(kAreaWidth) * kAreaHeight * kAreaTexelBytes, 0);
    constexpr u32 kBlock = 80;
    for (u32 o = 0; o < kOrthoOffsets; ++o) {
        for (u32 pattern = 0; pattern < 16; ++pattern) {
            const TilePlace tile = kOrthoTiles[pattern];
            for (u32 y = 0; y < kOrthoTile; ++y) {
                for (u32 x = 0; x < kOrthoTile; ++x) {
                    const Areas areas = orthogonalAreas(pattern, double(x * x), double(y * y), kOrthoOffsetValues[o]);
                    put(table, tile.mColumn * kOrthoTile + x, o * kBlock + tile.mRow * kOrthoTile + y, areas);
                }
            }
        }
    }
    for (u32 o = 0; o < kDiagOffsets; ++o) {
        for (u32 pattern = 0; pattern < 16; ++pattern) {
            const TilePlace tile = kDiagTiles[pattern];
            for (u32 y = 0; y < kDiagTile; ++y) {
                for (u32 x = 0; x < kDiagTile; ++x) {
                    const Areas areas =
                        diagonalAreas(pattern, double(x), double(y), kDiagOffsetValues[o][0], kDiagOffsetValues[o][1]);
                    put(table, kBlock + tile.mColumn * kDiagTile + x, o * kBlock + tile.mRow * kDiagTile + y, areas);
                }
            }
        }
    }
    return table;
}

}  // namespace

const u8* areaTable() {
    static std::once_flag once;
    static std::vector<u8> table;
    std::call_once(once, [] { table = buildTable(); });
    return table.data();
}

}  // namespace nSmaa
