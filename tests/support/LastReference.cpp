// For ThreadSanitizer builds only.
//
// When OpenSceneGraph drops the last reference to an object, the sanitizer does not see the decrement, and
// takes the destructor for a race with every thread that held a reference before. A suppression would hide
// the real races of our destructors as well. So this stands in front of the library's function, and supplies
// the order.

#include <dlfcn.h>
#include <osg/Referenced>
#include <sanitizer/tsan_interface.h>

void osg::Referenced::signalObserversAndDelete(bool signalDelete, bool doDelete) const
{
    using Function = void(const Referenced*, bool, bool);
    static auto* const original =
        reinterpret_cast<Function*>(dlsym(RTLD_NEXT, "_ZNK3osg10Referenced24signalObserversAndDeleteEbb"));

    __tsan_acquire(&_refCount);
    original(this, signalDelete, doDelete);
}
