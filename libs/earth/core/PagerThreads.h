#pragma once

namespace osgDB {
class DatabasePager;
}

namespace osgEarth {

/// Stops a database pager's threads and joins each of them, so that what they wrote is seen to come before
/// whatever then frees the pager. Call it on the thread that frames the pager's viewer, once that viewer is
/// done with tiles; its loads count as cancelled from then on. Null does nothing, and so does a second call.
///
/// The module's own views call it as they close. A host that frames an `osgViewer::Viewer` of its own over a
/// map that the module loads must call it with that viewer's pager after the viewer's last frame and before
/// it releases the viewer or the map. The viewer's own teardown joins only those pager threads that still run
/// when their turn comes: the others keep their system threads and stacks until the process ends, and the
/// pager's requests, with the tiles in them, are freed while the threads' last writes to them are unordered.
void stopPagerThreads(osgDB::DatabasePager* pager);

} // namespace osgEarth
