#pragma once

#include <osgDB/Callbacks>

namespace osgEarth::Drivers::KQTerrainEngine {

/// Sends the loads that need no network to the pager's local threads, where no slow server holds them up.
class FileLocationCallback : public osgDB::FileLocationCallback
{
public:
    Location fileLocation(const std::string& fileName, const osgDB::Options* options) override;
    bool useFileCache() const override { return false; }

protected:
    ~FileLocationCallback() override = default;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
