#pragma once

#include "earth/core/Config.h"

namespace osgEarth {

/// The base of the options classes: typed settings on top of a Config, whose other keys are carried along.
///
/// A subclass's constructor takes a `const ConfigOptions&`, hands it to its base and reads its own keys from
/// source(). It overrides getConfig() to write them, and mergeConfig() to read them again.
class ConfigOptions
{
public:
    ConfigOptions(Config config = {}) : _source(std::move(config)) {}
    /// Copies what the other's class knows too, so that options survive being passed as their base.
    ConfigOptions(const ConfigOptions& other) : _source(other.getConfig()) {}
    ConfigOptions& operator=(const ConfigOptions& other);
    virtual ~ConfigOptions() = default;

    virtual Config getConfig() const { return _source; }

    /// The other's keys replace these.
    void merge(const ConfigOptions& other) { mergeConfig(other.getConfig()); }

protected:
    virtual void mergeConfig(const Config& config) { _source.merge(config); }
    const Config& source() const { return _source; }

private:
    Config _source;
};

/// Options that name, under the key "driver", the implementation that they are meant for.
class DriverConfigOptions : public ConfigOptions
{
public:
    DriverConfigOptions(const ConfigOptions& options = {});

    const std::string& getDriver() const { return _driver; }
    void setDriver(const std::string& driver) { _driver = driver; }

    Config getConfig() const override;

protected:
    void mergeConfig(const Config& config) override;

private:
    std::string _driver;
};

} // namespace osgEarth
