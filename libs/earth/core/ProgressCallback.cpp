/*
 * Tells a load when to give up and keeps its figures. The figures share one mutex, which each
 * method of Stats holds for its whole body; the two flags are atomics outside it.
 */
#include "earth/core/ProgressCallback.h"

#include "earth/core/CallAside.h"

#include <osgDB/DatabasePager>

namespace osgEarth {

bool isPagerStopping()
{
    if (isCallAsideGivenUp())
        return true;
    // On a thread of another kind, or one that OpenThreads does not know, the cast gives null and
    // the answer is false.
    const auto* thread =
        dynamic_cast<const osgDB::DatabasePager::DatabaseThread*>(OpenThreads::Thread::CurrentThread());
    return thread && thread->getDone();
}

void ProgressCallback::reset()
{
    _canceled = false;
    _needsRetry = false;
}

void ProgressCallback::Stats::add(const std::string& name, double amount)
{
    const std::lock_guard lock(_mutex);
    // A new figure starts at 0, so a first add of 2.5 stores 2.5.
    _figures[name] += amount;
}

void ProgressCallback::Stats::set(const std::string& name, double value)
{
    const std::lock_guard lock(_mutex);
    _figures[name] = value;
}

double ProgressCallback::Stats::get(const std::string& name) const
{
    const std::lock_guard lock(_mutex);
    const auto found = _figures.find(name);
    return found != _figures.end() ? found->second : 0.0;
}

std::map<std::string, double> ProgressCallback::Stats::all() const
{
    const std::lock_guard lock(_mutex);
    return _figures;
}

void ProgressCallback::Stats::clear()
{
    const std::lock_guard lock(_mutex);
    _figures.clear();
}

} // namespace osgEarth
