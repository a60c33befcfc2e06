// A small host application for the module: one window, with a globe view for each map.

#include "CameraLink.h"
#include "GlobeView.h"
#include "MainFrame.h"
#include "Options.h"
#include "ReviewTool.h"
#include "Screenshot.h"
#include "globeview/IGlobeViewFactory.h"
#include "host/model/CModelManager.h"
#include "host/tools/COperatorManager.h"
#include "platform/CWinThread.h"

#include <iostream>

namespace {

/// The flight to a --viewpoint takes the place of the module's own opening flight.
constexpr double kOpeningFlightSeconds = 1.0;

class Viewer
{
public:
    explicit Viewer(const Options& options) : _options(options), _frame(options.width, options.height) {}

    ~Viewer()
    {
        // The render thread must be done with the views, and with the tool, before the members go.
        _frame.DestroyWindow();
        IGlobeViewFactory::SuspendOnFramed(true);
    }

    void run()
    {
        // Before the maps load, which can take long.
        if (!_options.screenshot.empty())
            checkScreenshotCanBeSaved(_options.screenshot, _options.width, _options.height);
        IGlobeViewFactory::SuspendOnFramed(true);
        for (const std::string& map : _options.maps)
            if (!open(map))
                return; // another program has destroyed the window
        kvx::views::tool::COperatorManager::GetInst()->SetActiveTool(&_tool);
        IGlobeViewFactory::SuspendOnFramed(false);

        if (!_options.screenshot.empty())
            saveScreenshot(_frame, _views, _options.screenshot);
        else
            while (AfxGetThread()->PumpMessage()) {
            }
    }

private:
    bool open(const std::string& map)
    {
        kvx::views::view::IOsgViewPort* port = _frame.OpenMap(map);
        if (!port)
            return false;
        // Opening a view makes its model the active one.
        const GlobeView& view =
            _views.emplace_back(*port, kvx::designfile::model::CModelManager::GetActiveModel());

        if (_options.model)
            view.addModel(*_options.model);
        if (_options.hiddenTerrain)
            view.hideTerrain(*_options.hiddenTerrain);
        if (_options.viewpoint)
            view.camera().setViewpoint(*_options.viewpoint, kOpeningFlightSeconds);
        _cameraLink.link(view.camera());
        return true;
    }

    const Options _options;
    MainFrame _frame;
    std::vector<GlobeView> _views;
    CameraLink _cameraLink;
    ReviewTool _tool{_frame, _views};
};

} // namespace

int main(int argc, char** argv)
try {
    const std::variant<Options, int> parsed = parseOptions(argc, argv);
    if (const int* exitCode = std::get_if<int>(&parsed))
        return *exitCode;
    Viewer(std::get<Options>(parsed)).run();
    return EXIT_SUCCESS;
} catch (const std::exception& error) {
    std::cerr << "globe-viewer: " << error.what() << '\n';
    return EXIT_FAILURE;
}
