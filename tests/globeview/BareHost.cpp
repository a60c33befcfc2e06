// A host that has loaded neither OpenSceneGraph nor the map framework when it loads the module with dlopen:
// the libraries that OpenSceneGraph loads later, its plug-ins, must still find the framework's notification
// stream, or two of their threads could write into OpenSceneGraph's one buffer at once.
//
// Usage: bare_host <module>. Exits with 0 when they do.

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2 || !dlopen(argv[1], RTLD_NOW)) {
        std::fprintf(stderr, "bare_host: cannot load the module: %s\n", argc == 2 ? dlerror() : "none named");
        return 2;
    }
    // What a plug-in loaded now finds first, since it looks among the global libraries first.
    void* notify = dlsym(RTLD_DEFAULT, "_ZN3osg6notifyENS_14NotifySeverityE");
    Dl_info found{};
    if (!notify || !dladdr(notify, &found) || !found.dli_fname) {
        std::fprintf(stderr, "bare_host: a plug-in would find no osg::notify among the global libraries\n");
        return 1;
    }
    if (!std::strstr(found.dli_fname, "libveltrix_earth.so")) {
        std::fprintf(stderr, "bare_host: a plug-in would find osg::notify in %s\n", found.dli_fname);
        return 1;
    }
    return 0;
}
