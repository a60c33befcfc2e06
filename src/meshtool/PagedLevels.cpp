#include "meshtool/PagedLevels.h"

#include "meshtool/CollectFacetVisitor.h"
#include "meshtool/LevelFolder.h"

#include <limits>

namespace {

osg::BoundingSphere boundOf(osg::Node& model)
{
    CollectFacetVisitor collector;
    model.accept(collector);
    if (!collector.foundDamage())
        return model.getBound();

    // OSG's own bound would follow the stray indices and take in the infinite corners.
    osg::BoundingBox box;
    for (const Facet& facet : collector.facets)
        for (const osg::Vec3d& corner : facet)
            box.expandBy(corner);
    osg::BoundingSphere sphere;
    sphere.expandBy(box);
    return sphere;
}

std::string smallestFileOf(const osg::PagedLOD& lod)
{
    std::string smallest;
    std::uintmax_t smallestSize = std::numeric_limits<std::uintmax_t>::max();
    for (unsigned child = 0; child < lod.getNumFileNames(); ++child) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(lod.getFileName(child), error);
        if (!error && size < smallestSize) {
            smallest = lod.getFileName(child);
            smallestSize = size;
        }
    }
    return smallest;
}

/// OSG loads children strictly in order, so a child without a file would block all those behind it.
/// It gets the file that is cheapest to load, and a range in which the eye never is.
void bridgeGaps(osg::PagedLOD& lod)
{
    const std::string filler = smallestFileOf(lod);
    for (unsigned child = 0; child < lod.getNumFileNames(); ++child) {
        if (lod.getFileName(child).empty()) {
            lod.setFileName(child, filler);
            lod.setRange(child, 0.0F, 0.0F);
        }
    }
}

} // namespace

osg::ref_ptr<osg::PagedLOD> CreatePagedLevels(const std::vector<LODData>& levels, const LevelFolder& folder,
                                              osg::Node& model)
{
    osg::ref_ptr<osg::PagedLOD> lod = new osg::PagedLOD;
    const osg::BoundingSphere bound = boundOf(model);
    lod->setCenter(bound.center());
    lod->setRadius(bound.radius());

    for (const LODData& level : levels) {
        if (folder.holds(level.level)) {
            lod->setFileName(level.level, folder.fileOf(level.level));
            lod->setRange(level.level, float(level.minRange), float(level.maxRange));
        }
    }
    bridgeGaps(*lod);
    return lod;
}
