#include "earth/core/PagerThreads.h"

#include <osgDB/DatabasePager>

namespace osgEarth {

void stopPagerThreads(osgDB::DatabasePager* pager)
{
    if (!pager)
        return;

    // A pager thread's own cancel joins it, but only while it still runs. The pager's cancel tells all of
    // them to stop first, so those that have stopped by the time their turn comes are never joined: nothing
    // then orders their last writes, to the pager's request lists among others, before whoever frees those,
    // and their system threads stay behind. So each is cancelled on its own, while it still runs. A thread
    // looks at its flag at least every 20 ms, even in a stalled transfer, so this waits only that much
    // longer.
    for (unsigned int i = 0; i < pager->getNumDatabaseThreads(); ++i)
        pager->getDatabaseThread(i)->cancel();
    // Then the pager itself, so that a later request starts threads again rather than waiting for ever.
    pager->cancel();
}

} // namespace osgEarth
