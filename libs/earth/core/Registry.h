#pragma once

#include "earth/core/Capabilities.h"
#include "earth/core/Optional.h"
#include "earth/core/Revision.h"

#include <osg/ref_ptr>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace osgDB {
class Options;
}
namespace osgText {
class Font;
}

namespace osgEarth {

/// Names the uniform through which a shader can tell which object it is drawing.
struct ObjectIndex
{
    const char* getObjectIDUniformName() const { return "oe_index_objectid_uniform"; }
};

/// The framework's process-wide state. Any thread.
class Registry
{
public:
    static Registry* instance();

    /// Probed on first use.
    static const Capabilities& capabilities();
    static const ObjectIndex* objectIndex();

    /// A shallow copy of the options, or new ones. Reads made with them bypass osgDB's object cache.
    static osg::ref_ptr<osgDB::Options> cloneOrCreateOptions(const osgDB::Options* original = nullptr);

    UID createUID() { return _nextUID++; }

    /// The work under way, by name, for the activity monitor.
    void startActivity(const std::string& name);
    void endActivity(const std::string& name);
    std::vector<std::string> getActivities() const;

    /// Never null: OSG's built-in font stands in when the system's is missing.
    osgText::Font* getDefaultFont();

    /// The driver of a map that names none.
    std::string getDefaultTerrainEngineDriverName() const;
    void setDefaultTerrainEngineDriverName(const std::string& name);

    /// Whether textures drop their images once uploaded. Set it before any map is opened.
    OSGEARTH_OPTION(bool, unRefImageDataAfterApply, false);

private:
    Registry() = default;

    std::atomic<UID> _nextUID{0};
    mutable std::mutex _mutex;
    std::multiset<std::string> _activities;
    std::string _defaultTerrainDriver;
};

} // namespace osgEarth
