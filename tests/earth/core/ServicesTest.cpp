/*
 * Exercises the services that the rest of the library leans on: the graphics capability probe,
 * extension lookup, the LRU cache, the registry and the geometry validator. The probe and
 * extension tests change process-wide state, namely the DISPLAY variable, OSG's notify handler and
 * its list of plugins, and set it again before they end. Warnings of the map framework and of OSG
 * go to different places, so they are captured by different helpers.
 */
#include "earth/core/Capabilities.h"
#include "earth/core/Extension.h"
#include "earth/core/LRUCache.h"
#include "earth/core/NodeUtils.h"
#include "earth/core/Registry.h"
#include "support/CapturedLog.h"

#include <gmock/gmock.h>
#include <osg/Geometry>
#include <osgText/Font>

using namespace osgEarth;
using testing::HasSubstr;

namespace {

class TestExtension : public Extension
{
public:
    // Extension::create() is asked for "test" below, so the prefix is added by the lookup and not
    // by the caller.
    static constexpr const char* kPluginName = "osgearth_test";

    explicit TestExtension(const ConfigOptions& options = {}) : _options(options) {}
    // META_Object needs this constructor for clone(); the copy starts with default options.
    TestExtension(const TestExtension&, const osg::CopyOp&) {}
    META_Object(test, TestExtension)

        const ConfigOptions& getConfigOptions() const override
    {
        return _options;
    }

private:
    ConfigOptions _options;
};

/// Collects what goes to OSG's notification stream, which is not the map framework's log.
struct OsgLog : osg::NotifyHandler
{
    void notify(osg::NotifySeverity, const char* message) override { text += message; }

    std::string text;
};

} // namespace

TEST(Capabilities, AreTheLeastThatOpenGLPromisesWhereNoDisplayAnswers)
{
    // Copied into a string because setenv() may invalidate the pointer that getenv() returned.
    const std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    setenv("DISPLAY", ":77", 1);
    const osg::ref_ptr<OsgLog> log = new OsgLog;
    osg::setNotifyHandler(log);

    const Capabilities answers = Capabilities::probe();
    osg::setNotifyHandler(new osg::StandardNotifyHandler);
    setenv("DISPLAY", display.c_str(), 1);
    // The failed attempt to open a display must not leak into OSG's log.
    EXPECT_EQ(log->text, "");
    EXPECT_TRUE(answers.supportsGLSL());
    EXPECT_EQ(answers.getMaxGPUTextureUnits(), 16);
}

TEST(Extension, IsFoundByItsNameAndNeverByItsDriver)
{
    // Registers the loader for the length of this test; its destructor takes it out of osgDB's
    // registry again.
    const osgDB::RegisterReaderWriterProxy<ExtensionLoader<TestExtension>> registration;
    DriverConfigOptions options;
    options.setDriver("test");
    // The options name a driver that is registered, so a lookup that fell back on the driver would
    // wrongly succeed.
    EXPECT_FALSE(Extension::create("other", options));
    EXPECT_FALSE(Extension::create("x/../test", options));

    options.setDriver("other");
    const osg::ref_ptr<Extension> extension = Extension::create("test", options);
    ASSERT_TRUE(extension);
    EXPECT_EQ(extension->getName(), "test");
    EXPECT_EQ(extension->getConfigOptions().getConfig().value("driver"), "other");
}

TEST(LRUCache, DropsWhatWasUsedLeastRecently)
{
    LRUCache<int, std::string> cache(2);
    cache.insert(1, "one");
    cache.insert(2, "two");
    // Inserting key 2 again must replace its value. Counted as a third entry, it would push out
    // key 1.
    cache.insert(2, "again");
    // Reading 1 makes it the more recent of the two, so inserting 3 drops 2.
    EXPECT_EQ(cache.get(1), "one");
    cache.insert(3, "three");
    EXPECT_EQ(cache.get(2), std::nullopt);
    EXPECT_EQ(cache.get(1), "one");
}

TEST(Registry, FindsOpenGLAndTheInstalledFont)
{
    EXPECT_TRUE(Registry::capabilities().supportsGLSL());
    EXPECT_GE(Registry::capabilities().getMaxGPUTextureUnits(), 16);
    EXPECT_THAT(Registry::instance()->getDefaultFont()->getFileName(), HasSubstr("DejaVu"));
}

TEST(GeometryValidator, WarnsOnlyOfWhatWouldBeReadOutOfBounds)
{
    const osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(new osg::Vec3Array(3));
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
    const support::CapturedLog log;
    GeometryValidator validator;
    geometry->accept(validator);
    EXPECT_TRUE(log.warnings().empty());

    // Two normals for three vertices: the third vertex would read past the array.
    geometry->setNormalArray(new osg::Vec3Array(2), osg::Array::BIND_PER_VERTEX);
    // Starting at 1 and taking 3 reads vertices 1 to 3, while the last index is 2. With the
    // normals that makes two warnings.
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 1, 3));
    geometry->accept(validator);
    EXPECT_EQ(log.warnings().size(), 2u);
}
