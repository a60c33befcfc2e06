#pragma once

#include "highlight/HighLightStyle.h"

#include <osg/Node>

#include <mutex>
#include <string>

/// How a node is to be drawn, as its user values "highlight", "transparent" and "usenewhighlight" say.
///
/// Only the render thread marks nodes. Marking one also gives it a CHighLightCullCallback, which goes with
/// its last mark.
struct NodeMarks
{
    static NodeMarks Of(const osg::Node& node);

    /// The text is not empty. The node shares it.
    static void SetHighLight(osg::Node& node, const StyleText& text, bool useNew);
    static void ClearHighLight(osg::Node& node);
    static void SetTransparent(osg::Node& node, bool transparent);

    /// Held while marks are written, and while a thread other than the render thread reads them.
    static std::mutex& Mutex();

    StyleText text; ///< That of the highlight's style; null without a highlight.
    bool transparent = false;
    bool useNew = true; ///< The highlight is lit, and has wide lines.
};
