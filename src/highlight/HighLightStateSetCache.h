#pragma once

#include "highlight/HighLightStyle.h"

#include <osg/Material>
#include <osg/Node>

#include <string>
#include <vector>

/// One state set for each combination of NodeMarks that has been drawn, shared by all nodes and views.
/// Render thread.
class HighLightStateSetCache
{
public:
    static HighLightStateSetCache& Instance();

    /// Null for a node that is neither highlighted nor transparent.
    osg::ref_ptr<osg::StateSet> GetStateSet(const osg::Node& node);

private:
    struct HighLightStateSetEntry
    {
        osg::ref_ptr<osg::StateSet> stateSet;
        StyleText text; ///< Told apart by its address, as comparing large texts would take long.
        bool transparent;
        bool useNew;
    };

    HighLightStateSetCache();

    osg::ref_ptr<osg::StateSet> FindOrCreate(const StyleText& text, bool transparent, bool useNew);
    void AddHighLight(osg::StateSet& stateSet, const std::string& text, bool useNew) const;

    std::vector<HighLightStateSetEntry> _entries;
    const osg::ref_ptr<osg::Material> _magenta;
    const osg::ref_ptr<osg::Material> _blue;
};
