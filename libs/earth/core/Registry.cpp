/*
 * Keeps the process-wide state. Activities and the driver's name change under one mutex, while the
 * capabilities, the object index and the font are function statics: the first call builds each,
 * and C++ makes other threads wait for it.
 */
#include "earth/core/Registry.h"

#include <osgDB/Options>
#include <osgText/Font>

namespace osgEarth {
namespace {

osg::ref_ptr<osgText::Font> loadDefaultFont()
{
    constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const osg::ref_ptr<osgText::Font> font = osgText::readRefFontFile(kFontFile);
    return font ? font : osgText::Font::getDefaultFont();
}

} // namespace

Registry* Registry::instance()
{
    // Never destroyed: pager threads may still be loading while the process exits.
    static auto* registry = new Registry;
    return registry;
}

const Capabilities& Registry::capabilities()
{
    static const Capabilities probed = Capabilities::probe();
    return probed;
}

const ObjectIndex* Registry::objectIndex()
{
    static const ObjectIndex index;
    return &index;
}

osg::ref_ptr<osgDB::Options> Registry::cloneOrCreateOptions(const osgDB::Options* original)
{
    osg::ref_ptr<osgDB::Options> options = original ? original->cloneOptions() : new osgDB::Options;
    // Set on the copy, so the caller's own options keep their hint.
    options->setObjectCacheHint(osgDB::Options::CACHE_NONE);
    return options;
}

void Registry::startActivity(const std::string& name)
{
    const std::lock_guard lock(_mutex);
    // The set keeps repeats: after two starts and one end of the same name, it is still listed.
    _activities.insert(name);
}

void Registry::endActivity(const std::string& name)
{
    const std::lock_guard lock(_mutex);
    // Erasing by name would drop all its repeats, so one is found and erased. An end without a
    // start does nothing.
    if (const auto found = _activities.find(name); found != _activities.end())
        _activities.erase(found);
}

std::vector<std::string> Registry::getActivities() const
{
    const std::lock_guard lock(_mutex);
    // Sorted by name, so the same work gives an equal list in whatever order it began.
    return {_activities.begin(), _activities.end()};
}

osgText::Font* Registry::getDefaultFont()
{
    // The reference itself is on the heap and never deleted, so exit does not release the font.
    static const auto* font = new osg::ref_ptr<osgText::Font>(loadDefaultFont());
    return font->get();
}

std::string Registry::getDefaultTerrainEngineDriverName() const
{
    const std::lock_guard lock(_mutex);
    return _defaultTerrainDriver;
}

void Registry::setDefaultTerrainEngineDriverName(const std::string& name)
{
    const std::lock_guard lock(_mutex);
    _defaultTerrainDriver = name;
}

} // namespace osgEarth
