// veltrix-read-check: reads a model in a process of its own, for the library, which makes the same read
// itself only once this one has ended well. It is started by the library, with the arguments that it gives.

#include "earth/sources/FileGate.h"

int main(int argc, char** argv)
{
    return osgEarth::FileGate::runCheck(argc, argv);
}
