// veltrix-read-check: reads a model in a process of its own, for the library, which makes the same read
// itself only once this one has said that it went well. The library starts it and sends it what to read.

#include "earth/sources/FileGate.h"

int main()
{
    osgEarth::FileGate::runCheck();
}
