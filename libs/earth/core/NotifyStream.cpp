// OpenSceneGraph's osg::notify hands every thread the same std::ostream, whose buffer grows one string. Two
// threads that log at once, as the render thread and a draw thread do when the X server reports a destroyed
// window to both, write into that string together, which can corrupt the heap.
//
// The definition below stands in front of OpenSceneGraph's own wherever the dynamic linker finds this library
// first: in every program that links it, since linking it puts it ahead of all that the program names, and in
// a host that loads it with dlopen before it has loaded OpenSceneGraph itself. OpenSceneGraph's own messages
// then come here as well. Each thread writes into a stream of its own and hands whole messages to the notify
// handler, as OpenSceneGraph's stream does.

#include <dlfcn.h>
#include <osg/Notify>
#include <osg/ref_ptr>
#include <pthread.h>

#include <memory>
#include <mutex>
#include <streambuf>
#include <string>
#include <vector>

namespace {

/// Collects one thread's message until the stream is flushed or its severity changes, as OSG's buffer does.
class ThreadBuffer : public std::streambuf
{
public:
    /// What is written at a level that is off is dropped.
    void startMessage(osg::NotifySeverity severity, bool enabled)
    {
        if (severity != _severity)
            deliver();
        _severity = severity;
        _discarding = !enabled;
    }

    void deliver()
    {
        if (_text.empty())
            return;
        if (const osg::ref_ptr<osg::NotifyHandler> handler = osg::getNotifyHandler())
            handler->notify(_severity, _text.c_str());
        _text.clear();
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!_discarding && !traits_type::eq_int_type(c, traits_type::eof()))
            _text += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        if (!_discarding)
            _text.append(text, static_cast<std::size_t>(count));
        return count;
    }

    int sync() override
    {
        deliver();
        return 0;
    }

private:
    osg::NotifySeverity _severity = osg::NOTICE;
    bool _discarding = false;
    std::string _text;
};

struct MessageStream
{
    ThreadBuffer buffer;
    std::ostream stream{&buffer};

    std::ostream& startMessage(osg::NotifySeverity severity, bool enabled)
    {
        buffer.startMessage(severity, enabled);
        return stream;
    }
};

struct ThreadStream : MessageStream
{
    ~ThreadStream();
};

/// Trivially destructible, so that it can still be read while the thread's other objects are destroyed.
thread_local bool tStreamGone = false;

ThreadStream::~ThreadStream()
{
    buffer.deliver();
    tStreamGone = true;
}

/// For what threads log after their own streams have been destroyed, which is rare: at a thread's end, and in
/// static destructors. Each such thread still collects its messages in a stream of its own, which it borrows
/// until it ends: then what it left unfinished is delivered, and the stream waits for the next thread that
/// needs one. So there are never more of them than threads alive at once. They are never destroyed, since
/// static destructors that run after this library's may still log.
class LateStreams
{
public:
    static LateStreams& instance()
    {
        static auto* const streams = new LateStreams;
        return *streams;
    }

    MessageStream& ofThisThread()
    {
        if (!tBorrowed) {
            tBorrowed = lend();
            // The key's destructor runs after those of the thread's thread_local objects, which may log.
            if (_keyMade)
                pthread_setspecific(_borrowed, tBorrowed);
        }
        return *tBorrowed;
    }

private:
    LateStreams() : _keyMade(pthread_key_create(&_borrowed, &giveBack) == 0) {}

    MessageStream* lend()
    {
        const std::lock_guard lock(_mutex);
        if (_idle.empty())
            return _all.emplace_back(std::make_unique<MessageStream>()).get();
        MessageStream* const idle = _idle.back();
        _idle.pop_back();
        return idle;
    }

    /// As a thread that borrowed a stream ends.
    static void giveBack(void* borrowed)
    {
        auto* const stream = static_cast<MessageStream*>(borrowed);
        stream->buffer.deliver();
        tBorrowed = nullptr;
        LateStreams& self = instance();
        const std::lock_guard lock(self._mutex);
        self._idle.push_back(stream);
    }

    /// Trivially destructible, as `tStreamGone` is.
    static thread_local MessageStream* tBorrowed;

    pthread_key_t _borrowed{};
    /// Without a key, which only a process that has used up all keys lacks, threads keep their streams.
    const bool _keyMade;
    std::mutex _mutex;
    std::vector<std::unique_ptr<MessageStream>> _all;
    std::vector<MessageStream*> _idle;
};

thread_local MessageStream* LateStreams::tBorrowed = nullptr;

std::ostream& lateStream(osg::NotifySeverity severity, bool enabled)
{
    return LateStreams::instance().ofThisThread().startMessage(severity, enabled);
}

/// A library that is loaded later with dlopen, such as an osgDB plug-in, looks for symbols among the globally
/// loaded libraries and its own dependencies only. When a host has loaded this library with dlopen, it is in
/// neither, so it makes itself global: the plug-ins then find the definition below before OpenSceneGraph's.
const bool kFoundByPlugins = [] {
    Dl_info self{};
    return dladdr(reinterpret_cast<void*>(&lateStream), &self) && self.dli_fname &&
           dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL);
}();

} // namespace

namespace osg {

__attribute__((visibility("default"))) std::ostream& notify(const NotifySeverity severity)
{
    const bool enabled = isNotifyEnabled(severity);
    if (tStreamGone)
        return lateStream(severity, enabled);
    thread_local ThreadStream stream;
    return stream.startMessage(severity, enabled);
}

} // namespace osg
