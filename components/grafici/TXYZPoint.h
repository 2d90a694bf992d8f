// Points of the 3-D plot: a point in space with its turns about the three
// axes, and a projected point on the drawing plane.
#pragma once

#include <cmath>

namespace components {

struct TXYZPoint {
    double x = 0, y = 0, z = 0;

    void SetPoint(double px, double py, double pz)
    {
        x = px;
        y = py;
        z = pz;
    }
    void RotateX(double a)
    {
        const double c = std::cos(a), s = std::sin(a);
        const double ny = y * c + z * s;
        z = z * c - y * s;
        y = ny;
    }
    void RotateY(double a)
    {
        const double c = std::cos(a), s = std::sin(a);
        const double nx = x * c + z * s;
        z = z * c - x * s;
        x = nx;
    }
    void RotateZ(double a)
    {
        const double c = std::cos(a), s = std::sin(a);
        const double nx = x * c + y * s;
        y = y * c - x * s;
        x = nx;
    }
};

struct TXYPoint {
    double x = 0, y = 0;
};

} // namespace components
