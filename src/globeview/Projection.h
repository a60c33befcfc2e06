#pragma once

#include <osg/Camera>

#include <optional>

/// A camera's view volume, as its extents at the near plane.
struct Projection
{
    /// Empty for a matrix that is neither a frustum nor a box.
    static std::optional<Projection> of(const osg::Camera& camera);

    static Projection symmetric(bool perspective, double halfWidth, double halfHeight, double zNear,
                                double zFar);

    /// False, with the camera unchanged, when the volume is empty or not finite.
    bool applyTo(osg::Camera& camera) const;

    bool perspective = true;
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    double zNear = 0.0;
    double zFar = 0.0;
};
