#pragma once

#include "helpers/Export.h"
#include "host/views/IViewPort.h"

/// Makes globe views, and controls the thread that renders them all.
class VELTRIX_API IGlobeViewFactory
{
public:
    IGlobeViewFactory(const IGlobeViewFactory&) = default;

    static IGlobeViewFactory* Instance();

    /// A view of an earth file, on which the host is to call Create. Null unless the first place of the
    /// host's default view group is usable. UI thread.
    static kvx::views::view::IViewPort* CreateView(const wchar_t* mapPath);

    /// Pauses or resumes rendering; pauses do not nest. With true it returns when the scenes and the cameras
    /// may be changed, and dispatches the caller's messages until then. Any thread.
    static void SuspendOnFramed(bool suspend);

    /// Drops the queued events of every view before its next frame. Any thread.
    static void ClearEvent();

private:
    IGlobeViewFactory() = default;
    virtual ~IGlobeViewFactory() = default;

    static IGlobeViewFactory _inst;
};

/// The command "Gis Open File": makes a view of an earth file and hands it to the host's main frame.
void OnGisOpenFile(const wchar_t* mapPath);
