#include "ModelFile.h"

#include "earth/core/Plugins.h"

#include <osg/MatrixTransform>
#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/Registry>

#include <stdexcept>
#include <typeinfo>

namespace {

osg::ref_ptr<osg::Node> readModel(const std::string& file)
{
    // Some readers take y as up unless they are told to leave the axes alone.
    const osg::ref_ptr<osgDB::Options> options = new osgDB::Options("noRotation");
    osgDB::ReaderWriter::ReadResult result = osgDB::Registry::instance()->readNode(file, options);

    const std::string failure = "cannot load the model " + file + ": ";
    if (!osgDB::containsServerAddress(file) && !osgDB::fileExists(file))
        throw std::runtime_error(failure + "file not found");
    // A reader that finds no geometry may still say that it has read the file.
    if (!result.success() && !result.validNode())
        throw std::runtime_error(failure + osgEarth::reasonForNoModel(file, result));
    if (!result.validNode() || !result.getNode()->getBound().valid())
        throw std::runtime_error(failure + "there is nothing in it to draw");
    return result.getNode();
}

/// Whether the children are separate things. Those of a level of detail, a switch or a geode are not.
bool isAssembly(osg::Node& node)
{
    return typeid(node) == typeid(osg::Group) || node.asTransform();
}

/// Only a group with children can be highlighted, whatever the part itself is.
osg::ref_ptr<osg::Node> makeElement(osg::Node* part, const osg::Matrixd& partToWorld,
                                    osg::StateSet* inherited)
{
    const osg::ref_ptr<osg::MatrixTransform> element = new osg::MatrixTransform(partToWorld);
    element->setName(part->getName());
    element->setStateSet(inherited);
    element->addChild(part);
    return element;
}

} // namespace

osg::NodeList readModelElements(const std::string& file, const osg::Matrixd& localToWorld)
{
    const osg::ref_ptr<osg::Node> model = readModel(file);
    if (!isAssembly(*model))
        return {makeElement(model, localToWorld, nullptr)};

    const osg::Matrixd partToWorld = osg::computeLocalToWorld({model.get()}) * localToWorld;
    osg::NodeList elements;
    for (unsigned int i = 0; i < model->asGroup()->getNumChildren(); ++i)
        elements.push_back(makeElement(model->asGroup()->getChild(i), partToWorld, model->getStateSet()));
    return elements;
}
