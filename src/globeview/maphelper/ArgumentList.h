#pragma once

#include <osg/ArgumentParser>

#include <string>
#include <vector>

namespace osgEarth::Util {

/// An argument parser with the texts that it points into. The first text is the program's path.
class ArgumentList
{
public:
    explicit ArgumentList(std::vector<std::string> texts)
        : _texts(std::move(texts)),
          _pointers(pointersTo(_texts)),
          _count(int(_texts.size())),
          _parser(&_count, _pointers.data())
    {}
    ArgumentList(const ArgumentList&) = delete;
    ArgumentList& operator=(const ArgumentList&) = delete;

    osg::ArgumentParser& parser() { return _parser; }

private:
    static std::vector<char*> pointersTo(std::vector<std::string>& texts)
    {
        std::vector<char*> pointers;
        pointers.reserve(texts.size() + 1);
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    std::vector<std::string> _texts;
    std::vector<char*> _pointers;
    int _count;
    osg::ArgumentParser _parser;
};

} // namespace osgEarth::Util
