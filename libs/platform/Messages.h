#pragma once

#include <cstdint>

/// An X11 window's id, so that a window of any toolkit can be a parent. 0 is no window.
using HWND = unsigned long;

/// The kernel's id of a thread.
using ThreadId = int;

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr UINT WM_CREATE = 0x01;     ///< Sent inside CWnd::Create. An answer of -1 makes that fail.
constexpr UINT WM_DESTROY = 0x02;    ///< Sent before the window goes, to a parent before its children.
constexpr UINT WM_SIZE = 0x05;       ///< lParam packs the width and the height of the client area.
constexpr UINT WM_SETFOCUS = 0x07;   ///< The window has got the keyboard.
constexpr UINT WM_CLOSE = 0x10;      ///< The user asks to close a top-level window.
constexpr UINT WM_ERASEBKGND = 0x14; ///< A part of the window has been uncovered.
constexpr UINT WM_SETCURSOR = 0x20;  ///< The pointer moves over the window.
constexpr UINT WM_USER = 0x400;      ///< The first number that is free for a program's own messages.

struct MSG
{
    HWND hwnd = 0; ///< 0 for a message to the thread itself.
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

/// Packs two 16-bit numbers, signed or not, into one parameter of a message.
constexpr std::uint32_t PackWords(int low, int high)
{
    return std::uint32_t(std::uint16_t(high)) << 16 | std::uint16_t(low);
}

constexpr std::uint16_t LowWord(std::uintptr_t packed)
{
    return std::uint16_t(packed);
}

constexpr std::uint16_t HighWord(std::uintptr_t packed)
{
    return std::uint16_t(packed >> 16);
}

// These may be called from any thread.

ThreadId GetCurrentThreadId();

/// Queues a message for the window's thread. False when there is no such window.
bool PostMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

/// Has the window's thread handle a message, and waits for the answer. 0 when there is no such window.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

/// Queues a message for a thread. False when the thread has no queue (see AfxGetThread).
bool PostThreadMessage(ThreadId thread, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

/// Ends the calling thread's message loop.
void PostQuitMessage();
