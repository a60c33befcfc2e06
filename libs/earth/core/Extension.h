#pragma once

#include "earth/core/ConfigOptions.h"

#include <osg/Object>
#include <osgDB/FileNameUtils>
#include <osgDB/Registry>

namespace osgEarth {

/// Something that a map file or an application adds to a map node, such as a sky.
/// It also derives from an ExtensionInterface for each kind of object that it attaches to.
class Extension : public osg::Object
{
public:
    /// Asks the osgDB reader-writer of "osgearth_<name>" for one, and gives it that name as its object name.
    /// Null, without a message, when there is none.
    static osg::ref_ptr<Extension> create(const std::string& name, const ConfigOptions& options);

    /// For a reader-writer: the options that create() was given.
    static ConfigOptions getConfigOptions(const osgDB::Options* readOptions);

    /// What a map file has to hold to get this extension again.
    virtual const ConfigOptions& getConfigOptions() const = 0;

protected:
    ~Extension() override = default;
};

template <typename T>
class ExtensionInterface
{
public:
    /// Null when the extension does not attach to a T.
    static ExtensionInterface* get(Extension* extension)
    {
        return dynamic_cast<ExtensionInterface*>(extension);
    }

    virtual bool connect(T* target) = 0;
    virtual bool disconnect(T* target) = 0;

protected:
    virtual ~ExtensionInterface() = default;
};

/// Makes extensions of type T, which has a constructor from ConfigOptions and a constant `kPluginName` of the
/// form "osgearth_<name>". A static osgDB::RegisterReaderWriterProxy<ExtensionLoader<T>> registers it.
template <typename T>
class ExtensionLoader : public osgDB::ReaderWriter
{
public:
    ExtensionLoader() { supportsExtension(T::kPluginName, T::kPluginName); }

    using osgDB::ReaderWriter::readObject;
    ReadResult readObject(const std::string& fileName, const osgDB::Options* options) const override
    {
        if (!acceptsExtension(osgDB::getLowerCaseFileExtension(fileName)))
            return ReadResult::FILE_NOT_HANDLED;
        return static_cast<Extension*>(new T(Extension::getConfigOptions(options)));
    }
};

} // namespace osgEarth
