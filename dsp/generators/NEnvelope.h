#pragma once

// Least body of the point envelope and its segment evaluator, enough for the width profile
// of the variable Gaussian smoother: points joined by straight segments, constant outside.
// The envelope's owner replaces this with the full curve model.

#include <cstdint>
#include <vector>

class NSynchronizer;

class NEnvelopeItem
{
public:
    NEnvelopeItem(double x_, double y_, double c_) : x(x_), y(y_), c(c_) {}
    double x = 0.0;
    double y = 0.0;
    double c = 0.0;
};

class NEnvelope
{
public:
    NEnvelope() = default;
    NEnvelope(NEnvelope const&) = delete;
    NEnvelope& operator=(NEnvelope const&) = delete;

    // Main thread: replaces all points by (MinX, y0) and (MaxX, y1).
    void AddEnvelopePoints(double y0, double y1)
    {
        points.clear();
        Advance();
        points.emplace_back(MinX, y0, 0.0);
        points.emplace_back(MaxX, y1, 0.0);
    }
    void Advance() { changeCounter = changeCounter < -1 ? 0 : changeCounter + 1; }

    std::vector<NEnvelopeItem> points;
    double MinX = 0.0, MaxX = 1.0, MinY = 0.0, MaxY = 1.0;
    NSynchronizer* synchronizer = nullptr;
    int32_t changeCounter = 0;
};

class NEnvelopeComputer
{
public:
    explicit NEnvelopeComputer(NEnvelope& e) { Initialize(e, 0, 0); }

    // Rebuilds from the envelope unless it is unchanged since the last build (and force is
    // clear); returns whether it rebuilt.
    bool Initialize(NEnvelope& e, char /*ignoreSnapshot*/, char force)
    {
        segmentIndex = 0;
        if (!force && e.changeCounter != 0 && e.changeCounter == stamp && envelope == &e)
            return false;
        stamp = e.changeCounter;
        envelope = &e;
        xs.clear();
        ys.clear();
        for (auto const& p : e.points)
        {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        middle = 0.5 * (e.MinY + e.MaxY);
        return true;
    }

    double Get(double x) const
    {
        if (xs.empty())
            return middle;
        if (x <= xs.front())
            return ys.front();
        for (size_t i = 1; i < xs.size(); ++i)
            if (x < xs[i])
            {
                const double w = xs[i] - xs[i - 1];
                return w < 1e-8 ? ys[i - 1] : ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / w;
            }
        return ys.back();
    }

    template <typename T>
    void GetIncreasing(T* dst, double x0, double dx, int n)
    {
        for (int i = 0; i < n; ++i)
            dst[i] = T(Get(x0 + i * dx));
    }

    int32_t stamp = -1;
    NEnvelope* envelope = nullptr;
    int32_t segmentIndex = 0;

private:
    std::vector<double> xs, ys;
    double middle = 0.5;
};
