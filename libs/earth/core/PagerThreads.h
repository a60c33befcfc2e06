#pragma once

namespace osgDB {
class DatabasePager;
}

namespace osgEarth {

/// Stops a database pager's threads and joins each of them, so that what they wrote is seen to come before
/// whatever then frees the pager. Call it on the thread that frames the pager's viewer, once that viewer is
/// done with tiles. Null does nothing, and so does a second call.
void stopPagerThreads(osgDB::DatabasePager* pager);

} // namespace osgEarth
