#pragma once

#include "meshtool/LODData.h"

#include <osg/PagedLOD>

#include <vector>

class LevelFolder;

/// A paged LOD over those of the levels that the folder holds, each as the child of its own number.
/// Its ranges are measured from the model's centre.
osg::ref_ptr<osg::PagedLOD> CreatePagedLevels(const std::vector<LODData>& levels, const LevelFolder& folder,
                                              osg::Node& model);
