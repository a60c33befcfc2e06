#pragma once

namespace osgEarth {

/// Identifies a layer or an engine within the process.
using UID = int;

/// Counts the changes of something, so that a copy of it can tell that it is stale.
using Revision = int;
constexpr Revision kNoRevision = -1;

class Revisioned
{
public:
    Revision getRevision() const { return _revision; }
    void dirty() { ++_revision; }

private:
    Revision _revision = 0;
};

} // namespace osgEarth
