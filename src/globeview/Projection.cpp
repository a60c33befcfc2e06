#include "globeview/Projection.h"

#include <algorithm>
#include <cmath>

std::optional<Projection> Projection::of(const osg::Camera& camera)
{
    Projection p;
    p.perspective = camera.getProjectionMatrixAsFrustum(p.left, p.right, p.bottom, p.top, p.zNear, p.zFar);
    if (p.perspective || camera.getProjectionMatrixAsOrtho(p.left, p.right, p.bottom, p.top, p.zNear, p.zFar))
        return p;
    return std::nullopt;
}

Projection Projection::symmetric(bool perspective, double halfWidth, double halfHeight, double zNear,
                                 double zFar)
{
    return {perspective, -halfWidth, halfWidth, -halfHeight, halfHeight, zNear, zFar};
}

bool Projection::applyTo(osg::Camera& camera) const
{
    const osg::Matrixd matrix = perspective ? osg::Matrixd::frustum(left, right, bottom, top, zNear, zFar)
                                            : osg::Matrixd::ortho(left, right, bottom, top, zNear, zFar);
    const bool finite =
        std::all_of(matrix.ptr(), matrix.ptr() + 16, [](double x) { return std::isfinite(x); });
    if (!finite || matrix(0, 0) == 0.0 || matrix(1, 1) == 0.0)
        return false;
    camera.setProjectionMatrix(matrix);
    return true;
}
