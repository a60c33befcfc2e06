/*
 * Logs through osg::notify() from many threads and compares what reaches the installed handler
 * with the exact list expected. A message should arrive when it is flushed, when the severity
 * changes or when its thread ends, and never mixed with another thread's text. Two tests log from
 * thread_local destructors, which run after the thread's own stream has gone. Threads are joined
 * before the collected messages are read.
 */
#include <gmock/gmock.h>
#include <osg/Notify>
#include <osg/ref_ptr>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Records each message with its severity, in order of arrival.
struct Collector : osg::NotifyHandler
{
    void notify(osg::NotifySeverity severity, const char* message) override
    {
        // Threads may deliver at the same time, and a vector cannot take concurrent insertions.
        const std::lock_guard lock(mutex);
        if (*message)
            messages.emplace_back(severity, message);
    }

    std::mutex mutex;
    // The tests read this without the lock, which is sound only once the logging threads have been
    // joined.
    std::vector<std::pair<osg::NotifySeverity, std::string>> messages;
};

class NotifyStream : public testing::Test
{
protected:
    // The member initializer below has run by the time this body does, so the handler is already a
    // live object. The destructor puts a standard handler in its place, so later output does not
    // land in this collector.
    NotifyStream() { osg::setNotifyHandler(_collector); }
    ~NotifyStream() override { osg::setNotifyHandler(new osg::StandardNotifyHandler); }

    osg::ref_ptr<Collector> _collector = new Collector;
};

constexpr int kThreads = 8;
constexpr int kMessages = 300;

// Must match, character for character, what the tests stream in pieces; the newline is the one
// std::endl writes.
std::string messageOf(int thread, int message)
{
    return "thread " + std::to_string(thread) + " message " + std::to_string(message) + "\n";
}

// Even numbers give NOTICE and odd ones WARN, so each message differs in severity from the one
// before it in its thread.
osg::NotifySeverity severityOf(int message)
{
    return message % 2 ? osg::WARN : osg::NOTICE;
}

} // namespace

TEST_F(NotifyStream, KeepsTheMessagesOfThreadsThatLogAtOnceWholeAndApart)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // In pieces and of changing severity, as OpenSceneGraph's own messages are.
            for (int m = 0; m < kMessages; ++m)
                osg::notify(severityOf(m)) << "thread " << t << " message " << m << std::endl;
            OSG_INFO << "below the level, so never seen" << std::endl;
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::vector<std::pair<osg::NotifySeverity, std::string>> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int m = 0; m < kMessages; ++m)
            expected.emplace_back(severityOf(m), messageOf(t, m));
    // Threads interleave freely, so order is not compared, but each of the 8 * 300 = 2400 messages
    // must arrive exactly once.
    EXPECT_THAT(_collector->messages, testing::UnorderedElementsAreArray(expected));
}

TEST_F(NotifyStream, DeliversAMessageWhenItsSeverityChangesOrItsThreadEnds)
{
    std::thread([] {
        osg::notify(osg::WARN) << "unended warning, ";
        osg::notify(osg::NOTICE) << "then a notice that the thread's end delivers";
    }).join();

    using Message = std::pair<osg::NotifySeverity, std::string>;
    // A single thread logged, so here the order is fixed. Neither text ends in a newline or a
    // flush: the first is pushed out by the change to NOTICE, the second by the end of the thread.
    EXPECT_THAT(_collector->messages,
                testing::ElementsAre(Message(osg::WARN, "unended warning, "),
                                     Message(osg::NOTICE, "then a notice that the thread's end delivers")));
}

TEST_F(NotifyStream, KeepsWholeAndApartWhatThreadsLogWhileTheirLastObjectsAreDestroyed)
{
    // As static destructors do, after the thread's own stream has gone.
    struct LogsWhenDestroyed
    {
        int thread = 0;

        // Runs while the thread is ending. thread_local objects are destroyed in the reverse of
        // the order in which they were built.
        ~LogsWhenDestroyed()
        {
            for (int m = 0; m < kMessages; ++m)
                osg::notify(severityOf(m)) << "thread " << thread << " message " << m << std::endl;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Built before the thread's stream, so destroyed after it.
            thread_local LogsWhenDestroyed last;
            last.thread = t;
            osg::notify(osg::NOTICE) << "first" << std::endl;
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Starts with one "first" for each thread; the loops add the 2400 messages of the destructors,
    // 2408 in all.
    std::vector<std::pair<osg::NotifySeverity, std::string>> expected(kThreads, {osg::NOTICE, "first\n"});
    for (int t = 0; t < kThreads; ++t)
        for (int m = 0; m < kMessages; ++m)
            expected.emplace_back(severityOf(m), messageOf(t, m));
    EXPECT_THAT(_collector->messages, testing::UnorderedElementsAreArray(expected));
}

TEST_F(NotifyStream, HandsOnWhatAThreadLeavesUnfinishedAtItsEndAndKeepsNoMoreStreamsThanThreadsAtOnce)
{
    // Once its own stream has gone, as static destructors log.
    struct LogsLate
    {
        int thread = 0;
        // Both pointers refer to locals of the test, which outlive the threads because each round
        // is joined.
        std::mutex* mutex = nullptr;
        std::set<const std::ostream*>* streams = nullptr;

        ~LogsLate()
        {
            std::ostream& stream = osg::notify(osg::NOTICE);
            // The flush makes "late N" a message of its own. The rest is left unflushed, so
            // something other than this code has to deliver it.
            stream << "late " << thread << "\n" << std::flush << "unfinished of " << thread;
            const std::lock_guard lock(*mutex);
            // The address stands for the stream's identity, so a stream handed to a later thread
            // is counted once.
            streams->insert(&stream);
        }
    };
    // In rounds, so that threads in turn get the ids of those that ended.
    constexpr int kRounds = 60;
    std::mutex mutex;
    std::set<const std::ostream*> streams;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::thread> threads;
        // Numbers run on over the rounds, round 1 taking 8 to 15, so every thread's text is
        // unique.
        for (int t = round * kThreads; t < (round + 1) * kThreads; ++t) {
            threads.emplace_back([&, t] {
                thread_local LogsLate last;
                last.thread = t;
                last.mutex = &mutex;
                last.streams = &streams;
                osg::notify(osg::NOTICE) << "first" << std::endl;
            });
        }
        // join() returns only after the thread's thread_local destructors have run, so the next
        // round begins with no thread of this one alive.
        for (std::thread& thread : threads)
            thread.join();
    }

    std::vector<std::pair<osg::NotifySeverity, std::string>> expected(kRounds * kThreads,
                                                                      {osg::NOTICE, "first\n"});
    for (int t = 0; t < kRounds * kThreads; ++t) {
        expected.emplace_back(osg::NOTICE, "late " + std::to_string(t) + "\n");
        expected.emplace_back(osg::NOTICE, "unfinished of " + std::to_string(t));
    }
    EXPECT_THAT(_collector->messages, testing::UnorderedElementsAreArray(expected));
    // At most 8 threads live at once. A new stream for each of the 480 threads could show up to
    // 480 addresses.
    EXPECT_LE(streams.size(), std::size_t(kThreads));
}
