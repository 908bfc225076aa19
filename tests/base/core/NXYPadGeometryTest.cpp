/*
 * Compares corner weights and corner positions of a pad with values worked out by hand. Four
 * corners form a unit square with bilinear weights; the other corner counts used here lie on a
 * circle of radius 0.5 around (0.5, 0.5) and weigh by inverse distance.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/core/NXYPadGeometry.h"

namespace
{

TEST(NXYPadGeometry, KnownWeightsAndPositions)
{
    struct Case
    {
        char const* name;
        int n;
        NVector2DT<double> p;
        double power;
        std::vector<double> weights;
    };
    // For the square at (0.25, 0.5), corner 0 gets 0.75 * 0.5 = 0.375 and corner 1 gets 0.25 * 0.5
    // = 0.125, so x runs before y in the corner order.
    Case const cases[] = {
        {"square, (0.25, 0.5)", 4, {0.25, 0.5}, 3.0, {0.375, 0.125, 0.375, 0.125}},
        {"square, (0, 0)", 4, {0.0, 0.0}, 3.0, {1.0, 0.0, 0.0, 0.0}},
        {"square ignores the exponent", 4, {0.25, 0.5}, 0.0, {0.375, 0.125, 0.375, 0.125}},
        {"exponent 0: all equal", 5, {0.3, 0.2}, 0.0, {0.2, 0.2, 0.2, 0.2, 0.2}},
        {"on corner 0 of three", 3, {0.5, 0.0}, 3.0, {1.0, 0.0, 0.0}},
        {"on corner 2 of six", 6, {0.25, 0.9330127018922193}, 2.0, {0.0, 0.0, 1.0, 0.0, 0.0, 0.0}},
        // Centre of a disc: all corners equally far.
        {"centre of eight", 8, {0.5, 0.5}, 3.0, std::vector<double>(8, 0.125)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts at -1, which no expected weight equals, so an entry left unwritten fails.
        std::vector<double> w(size_t(c.n), -1.0);
        NXYPadGeometry::GetCornerWeights(c.n, c.p, w.data(), nullptr, c.power);
        for (size_t i = 0; i < w.size(); ++i)
            EXPECT_NEAR(w[i], c.weights[i], 1e-8) << i; // "practically" on a corner
    }
    NVector2DT<double> pos[6];
    NXYPadGeometry::GetCornerPositions(3, pos);
    // Three corners start at the smallest y; the others sit at x = 0.5 -/+ 0.4330 and y = 0.5 +
    // 0.25.
    double const three[3][2] = {{0.5, 0.0}, {0.0669872981, 0.75}, {0.9330127019, 0.75}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(pos[i].x, three[i][0], 1e-9);
        EXPECT_NEAR(pos[i].y, three[i][1], 1e-9);
    }
    NXYPadGeometry::GetCornerPositions(6, pos);
    EXPECT_NEAR(pos[0].x, 1.0, 1e-12);
    EXPECT_NEAR(pos[0].y, 0.5, 1e-12);
    EXPECT_NEAR(pos[1].x, 0.75, 1e-9);
    EXPECT_NEAR(pos[1].y, 0.9330127019, 1e-9);
}

// Inverse distance between two of three corners: distances d0 = 0.5 and
// d1 = d2 = sqrt(0.5^2 + 0.25^2) from (0.5, 0.5); power 2 gives
// w = (4, 3.2, 3.2) / 10.4.
TEST(NXYPadGeometry, InverseDistanceByHand)
{
    double w[3];
    NVector2DT<double> positions[3];
    NXYPadGeometry::GetCornerWeights(3, {0.5, 0.5}, w, positions, 2.0);
    // Holds the squared distance, 0.1875 + 0.0625 = 0.25, which suits power 2 without a root. All
    // three terms are then about 4 and each weight about 1/3.
    double const d1 = (0.5 - 0.0669872981) * (0.5 - 0.0669872981) + 0.0625;
    double const e[3] = {1.0 / 0.25, 1.0 / d1, 1.0 / d1};
    double const sum = e[0] + e[1] + e[2];
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(w[i], e[i] / sum, 1e-9) << i;
    EXPECT_NEAR(positions[0].x, 0.5, 1e-12) << "positions are returned when asked";
}

} // namespace
