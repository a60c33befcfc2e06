#pragma once

#include <sys/types.h>

/// Has a function called once, as the process exits, while the statics still stand: the place to stop
/// threads.
///
/// std::atexit would run it only after every static that is first used later has been destroyed. This does
/// better when it is called on the main thread and that thread exits the process; otherwise it does the same.
void CallBeforeStaticsAreDestroyed(void (*function)());

/// Stops another thread of this process where it stands, for the rest of the process, and returns once it
/// has stopped, or has had a second to. For a thread that the exit leaves, whose next steps would touch what
/// the exit tears down: the libraries free their locks as they are unloaded. It keeps whatever it holds. The
/// last real-time signal, SIGRTMAX, is taken for this from the first call on. `thread` is its id in the
/// system (gettid).
void StopThreadForGood(pid_t thread);
