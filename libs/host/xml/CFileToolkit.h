#pragma once

#include "platform/CString.h"

namespace toolkit {

class CFileToolkit
{
public:
    /// The folder of a path with its closing '/', so that a file name can follow. Empty for a bare name.
    static CString GetFileDirectory(const CString& path);
};

} // namespace toolkit
