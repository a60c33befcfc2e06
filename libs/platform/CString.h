#pragma once

#include <string>

/// The host's text: one 32-bit code point to a character. "platform/Utf8.h" converts it.
using CString = std::wstring;
