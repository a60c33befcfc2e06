#pragma once

#include <osg/Referenced>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace osgEarth {

/// Whether the calling thread is a database pager's, and its pager has been told to stop. The pager then
/// waits for the thread: its view is closing, or the process is exiting. Also whether the thread runs a call
/// aside that its caller has given up.
bool isPagerStopping();

/// Goes along with one load: tells it when to give up, and collects its statistics. Any thread.
class ProgressCallback : public osg::Referenced
{
public:
    /// Named figures; a name that ends in "_time" is in seconds.
    class Stats
    {
    public:
        void add(const std::string& name, double amount);
        void set(const std::string& name, double value);
        /// 0 when there is no such figure.
        double get(const std::string& name) const;
        std::map<std::string, double> all() const;
        void clear();

    private:
        mutable std::mutex _mutex;
        std::map<std::string, double> _figures;
    };

    /// Polled by the load. A load on a database pager's thread is also cancelled once the pager stops.
    virtual bool isCanceled() { return _canceled || isPagerStopping(); }
    void cancel() { _canceled = true; }

    /// Set by a source that failed for a reason that may pass, such as a server that is down. What the load
    /// made then lacks data that exists, and is worth making again later.
    bool needsRetry() const { return _needsRetry; }
    void setNeedsRetry() { _needsRetry = true; }

    /// Clears both flags.
    void reset();

    Stats& stats() { return _stats; }

protected:
    ~ProgressCallback() override = default;

private:
    std::atomic<bool> _canceled{false};
    std::atomic<bool> _needsRetry{false};
    Stats _stats;
};

/// A load without a callback is cancelled only when its pager stops.
inline bool isCanceled(ProgressCallback* progress)
{
    return progress ? progress->isCanceled() : isPagerStopping();
}

} // namespace osgEarth
