// A host whose only call into the module is the view factory, and which draws with a viewer of its own.
// Having no view group, it gets no view: the call is there so that the program needs the module.
//
// Exits with 0 once its viewer has drawn a frame.

#include <globeview/IGlobeViewFactory.h>
#include <osg/Group>
#include <osgViewer/Viewer>

#include <cstdio>

int main()
{
    if (IGlobeViewFactory::CreateView(L"any.earth")) {
        std::fprintf(stderr, "factory-host: got a view without a view group\n");
        return 1;
    }
    osgViewer::Viewer viewer;
    viewer.setUpViewInWindow(0, 0, 64, 48);
    viewer.setSceneData(new osg::Group);
    viewer.realize();
    if (!viewer.isRealized()) {
        std::fprintf(stderr, "factory-host: no window\n");
        return 1;
    }
    viewer.frame();
    return 0;
}
