#pragma once

#include <osg/Object>
#include <osgDB/ReaderWriter>

#include <string>

namespace osgEarth {

/// The object that the osgDB reader-writer of a pseudo-file extension makes, such as "osgearth_engine_kq".
/// Null when there is none.
osg::ref_ptr<osg::Object> createFromPlugin(const std::string& extension,
                                           const osgDB::Options* options = nullptr);

/// The extensions of the model formats that osgDB can read here, as "3ds, ac, ...": for a message about a
/// file that no reader takes. It loads their readers, so it is slow the first time.
std::string readableModelFormats();

/// Whether the extension, such as "osgb", names one of the formats of whole models that osgDB reads.
bool isModelFormat(const std::string& extension);

/// Why osgDB read no model from the file: what the reads said, and the formats that are read where no reader
/// takes files of its extension.
std::string reasonForNoModel(const std::string& file, const osgDB::ReaderWriter::ReadResult& result);

} // namespace osgEarth
