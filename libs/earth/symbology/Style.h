#pragma once

#include "earth/symbology/Symbols.h"

#include <osg/ref_ptr>

#include <vector>

namespace osgEarth::Symbology {

/// How a feature is drawn: at most one symbol of each kind. A copy shares the symbols.
class Style
{
public:
    explicit Style(std::string name = {}) : _name(std::move(name)) {}

    const std::string& getName() const { return _name; }

    /// Null when there is no symbol of that kind.
    template <typename T>
    T* get() const
    {
        for (const auto& symbol : _symbols)
            if (auto* found = dynamic_cast<T*>(symbol.get()))
                return found;
        return nullptr;
    }

    template <typename T>
    T* getOrCreate()
    {
        if (!get<T>())
            _symbols.emplace_back(new T);
        return get<T>();
    }

private:
    std::string _name;
    std::vector<osg::ref_ptr<Symbol>> _symbols;
};

} // namespace osgEarth::Symbology
