#pragma once

#include "host/xml/CXmlElement.h"

#include <cstddef>

namespace pugi {
class xml_document;
}

namespace toolkit {

enum DocumentFormat
{
    kDetectFormat = 0 ///< The encoding is told from the file's first bytes and its declaration.
};

/// An XML file, read whole. One thread at a time.
class CXmlDocument
{
public:
    CXmlDocument();
    ~CXmlDocument();

    /// Non-zero on success. Either way the elements of an earlier file are gone.
    int LoadFile(const wchar_t* path, DocumentFormat format);
    /// The same for a file that the caller has read; the text is copied.
    int LoadBuffer(const char* text, std::size_t size, DocumentFormat format);

    /// Null unless a file has been loaded.
    CXmlElement* GetElementRoot() const { return _root.get(); }

private:
    int TakeRoot(bool parsed);

    std::unique_ptr<pugi::xml_document> _document;
    std::unique_ptr<CXmlElement> _root;
};

} // namespace toolkit
