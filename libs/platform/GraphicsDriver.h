#pragma once

/// Keeps Mesa's driver, if it is loaded, for the rest of the process. Call it once there is an OpenGL
/// context.
///
/// It is otherwise unloaded with the last context, which leaks what its globals hold, and the next context
/// has to load it again.
void KeepGraphicsDriverLoaded();

/// Whether the X display that DISPLAY names answers. Unlike OpenGL's window systems, it says nothing when
/// it does not.
bool CanReachDisplay();
