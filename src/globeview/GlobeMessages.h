#pragma once

#include "platform/Messages.h"

/// The host command that opens a view. Its parameter is the path of an earth file.
constexpr const wchar_t* kOpenFileCommand = L"Gis Open File";

/// To a view's window: takes the focus and moves. wParam packs x and y, which are signed, and lParam the
/// width and the height.
constexpr UINT WM_GIS_MOVE_VIEW = 0x7E9;

/// To a view's window: wParam is the address of a CGlobeViewPort pointer, which is set to the view.
constexpr UINT WM_GIS_GET_VIEWPORT = 0x40B;

/// Posted to the thread that loaded the module when a view has built its scene.
constexpr UINT WM_GIS_SCENE_READY = 0x7EA;
