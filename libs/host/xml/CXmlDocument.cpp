#include "host/xml/CXmlDocument.h"

#include <pugixml.hpp>

namespace toolkit {

CXmlDocument::CXmlDocument() : _document(std::make_unique<pugi::xml_document>()) {}

CXmlDocument::~CXmlDocument() = default;

int CXmlDocument::LoadFile(const wchar_t* path, DocumentFormat)
{
    _root.reset();
    return TakeRoot(path && _document->load_file(path));
}

int CXmlDocument::LoadBuffer(const char* text, std::size_t size, DocumentFormat)
{
    _root.reset();
    return TakeRoot(text && _document->load_buffer(text, size));
}

int CXmlDocument::TakeRoot(bool parsed)
{
    if (parsed)
        _root = std::make_unique<CXmlElement>(_document->document_element().internal_object());
    return _root != nullptr;
}

} // namespace toolkit
