#include "host/xml/CFileToolkit.h"

namespace toolkit {

CString CFileToolkit::GetFileDirectory(const CString& path)
{
    const std::size_t separator = path.rfind(L'/');
    return separator == CString::npos ? CString() : path.substr(0, separator + 1);
}

} // namespace toolkit
