/*
 * Builds a node that shows a bounding box as lines, with a text label of the tile's key and the
 * box's height range. makeDebugBoundsNode puts both into one geode; for an empty box it adds only
 * the label, so that the tile can still be identified.
 */
#include "terrain_engine/CompileData.h"

#include <osg/Geode>
#include <osgText/Text>

#include <sstream>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

constexpr float kLabelPixels = 36.0f;

osg::ref_ptr<osg::Geometry> createWireBox(const osg::BoundingBox& box)
{
    static constexpr GLubyte kEdges[] = {0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7,
                                         7, 6, 6, 4, 0, 4, 1, 5, 3, 7, 2, 6};
    const osg::Vec4 cyan(0, 1, 1, 1);

    const osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
    // corner() takes the maximum x for bit 0, y for bit 1 and z for bit 2, so corner 5 is at
    // maximum x, minimum y and maximum z. The indices in kEdges depend on this order.
    for (unsigned corner = 0; corner < 8; ++corner)
        corners->push_back(box.corner(corner));

    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setName("bbox");
    geometry->setVertexArray(corners);
    geometry->setColorArray(new osg::Vec4Array(1, &cyan), osg::Array::BIND_OVERALL);
    geometry->addPrimitiveSet(new osg::DrawElementsUByte(GL_LINES, std::size(kEdges), kEdges));
    return geometry;
}

osg::ref_ptr<osgText::Text> createLabel(const TileKey& key, const osg::BoundingBox& box)
{
    std::ostringstream text;
    text << key.str() << '\n';
    if (box.valid())
        text << "min=" << box.zMin() << "\nmax=" << box.zMax();
    else
        text << "(empty)";

    osg::ref_ptr<osgText::Text> label = new osgText::Text;
    label->setFont(Registry::instance()->getDefaultFont());
    label->setCharacterSizeMode(osgText::Text::SCREEN_COORDS);
    label->setCharacterSize(kLabelPixels);
    label->setAlignment(osgText::Text::CENTER_CENTER);
    label->setColor({1, 1, 1, 1});
    label->setBackdropColor({0, 0, 0, 1});
    label->setBackdropType(osgText::Text::OUTLINE);
    // An empty box has a maximum of -FLT_MAX, which would put the label out of sight.
    label->setPosition({0, 0, box.valid() ? box.zMax() : 0.0f});
    label->setText(text.str());
    return label;
}

} // namespace

osg::ref_ptr<osg::Node> makeDebugBoundsNode(const TileKey& key, const osg::BoundingBox& box)
{
    const osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    if (box.valid())
        geode->addDrawable(createWireBox(box));
    geode->addDrawable(createLabel(key, box));
    // The program without shaders takes the place of one inherited from above. Lighting is off
    // because the lines have no normals.
    geode->getOrCreateStateSet()->setAttributeAndModes(new osg::Program, osg::StateAttribute::OFF);
    geode->getStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    return geode;
}

} // namespace osgEarth::Drivers::KQTerrainEngine
