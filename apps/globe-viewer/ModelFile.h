#pragma once

#include <osg/Group>

#include <string>

/// Reads a model, in metres with z up, as one group for each of its top-level children (or for its one mesh),
/// moved to the given frame. Throws when the file cannot be read or holds nothing to draw.
osg::NodeList readModelElements(const std::string& file, const osg::Matrixd& localToWorld);
