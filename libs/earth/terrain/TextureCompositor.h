#pragma once

#include <osg/Referenced>

#include <mutex>
#include <set>

namespace osgEarth {

/// Hands out the texture image units of one terrain, lowest first. Any thread.
class TextureCompositor : public osg::Referenced
{
public:
    /// False, with `unit` untouched, when none is left.
    bool reserveTextureImageUnit(int& unit, const char* requester);
    void releaseTextureImageUnit(int unit);

protected:
    ~TextureCompositor() override = default;

private:
    std::mutex _mutex;
    std::set<int> _reserved;
};

} // namespace osgEarth
