#pragma once

/// Has a function called once, as the process exits, while the statics still stand: the place to stop
/// threads.
///
/// std::atexit would run it only after every static that is first used later has been destroyed. This does
/// better when it is called on the main thread and that thread exits the process; otherwise it does the same.
void CallBeforeStaticsAreDestroyed(void (*function)());
