#include "earth/shading/VirtualProgram.h"

#include "earth/shading/ShaderPackage.h"
#include "support/CapturedLog.h"
#include "support/OffscreenViewer.h"

#include <gmock/gmock.h>
#include <osg/Geometry>

#include <thread>

using namespace osgEarth;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr int kColumns = 4;
constexpr unsigned kWhite = 0xffffff, kRed = 0xff0000, kGreen = 0x00ff00, kBlue = 0x0000ff;
constexpr unsigned kYellow = kRed | kGreen, kCyan = kGreen | kBlue;

VirtualProgram& programOf(osg::Node& node)
{
    return *VirtualProgram::getOrCreate(node.getOrCreateStateSet());
}

void setColoring(osg::Node& node, const std::string& name, const std::string& body, float order = 1)
{
    programOf(node).setFunction(name, "void " + name + "(inout vec4 color) {" + body + "}",
                                ShaderComp::LOCATION_FRAGMENT_COLORING, order);
}

osg::Group& addGroup(osg::Group& parent)
{
    auto* group = new osg::Group;
    parent.addChild(group);
    return *group;
}

/// A white square that faces the viewer and fills one column of the picture.
osg::Geometry& addSquare(osg::Group& parent, int column)
{
    osg::Geometry* square = osg::createTexturedQuadGeometry({float(column), 0, 0}, {1, 0, 0}, {0, 1, 0});
    parent.addChild(square);
    return *square;
}

/// The colour of each column, as 0xRRGGBB.
std::vector<unsigned> draw(support::OffscreenViewer& viewer, osg::Node* scene)
{
    viewer.setSceneData(scene);
    viewer.getCamera()->setProjectionMatrixAsOrtho(0, kColumns, 0, 1, 1, 10);
    viewer.getCamera()->setViewMatrix(osg::Matrix::translate(0, 0, -5));
    const auto picture = viewer.picture();
    std::vector<unsigned> colors;
    for (int column = 0; column < kColumns; ++column) {
        const unsigned char* pixel = picture->data(picture->s() * (2 * column + 1) / (2 * kColumns), 4);
        colors.push_back(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
    }
    return colors;
}

struct Composition : testing::Test
{
    Composition() { root->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF); }
    std::vector<unsigned> colors() { return draw(viewer, root); }

    support::CapturedLog log;
    support::OffscreenViewer viewer{32, 8};
    osg::ref_ptr<osg::Group> root = new osg::Group;
};

struct NoteProgram : osg::Drawable::DrawCallback
{
    void drawImplementation(osg::RenderInfo& info, const osg::Drawable* drawable) const override
    {
        program = info.getState()->getLastAppliedProgramObject();
        drawable->drawImplementation(info);
    }

    mutable osg::observer_ptr<const osg::Program::PerContextProgram> program;
};

const NoteProgram& noteProgramOf(osg::Geometry& square)
{
    auto* note = new NoteProgram;
    square.setUseDisplayList(false);
    square.setDrawCallback(note);
    return *note;
}

} // namespace

TEST_F(Composition, FunctionsRunInOrderAndTheNearerOfANameWins)
{
    setColoring(*root, "paint", "color.rgb = vec3(1, 0, 0);");
    addSquare(*root, 0);
    setColoring(addSquare(*root, 1), "paint", "color.rgb = vec3(0, 0, 1);");
    setColoring(addSquare(*root, 2), "tint", "color.g = 1.0;", 2);
    setColoring(addSquare(*root, 3), "tint", "color.g = 1.0;", 0.5f);
    EXPECT_THAT(colors(), ElementsAre(kRed, kBlue, kYellow, kRed));

    programOf(*root).removeShader("paint");
    EXPECT_THAT(colors(), ElementsAre(kWhite, kBlue, kWhite, kWhite));
}

TEST_F(Composition, OneNearestProgramFollowsEachPathAndEachMode)
{
    for (int column = 0; column < kColumns; ++column) {
        osg::Group& branch = addGroup(*root);
        setColoring(branch, "paint",
                    column == 0 ? "color.rgb = vec3(1, 0, 0);" : "color.rgb = vec3(0, 0, 1);");
        addSquare(branch, column);
    }
    osg::Node& first = *root->getChild(0)->asGroup()->getChild(0);
    setColoring(first, "tint", "color.g = 1.0;", 2);
    for (int column = 1; column < kColumns; ++column)
        root->getChild(column)->asGroup()->getChild(0)->setStateSet(first.getStateSet());

    programOf(*root).setFunction(VirtualProgram::kLightingFunction,
                                 "void vp_lighting(inout vec4 color) { color.b = 0.0; }",
                                 ShaderComp::LOCATION_FRAGMENT_LIGHTING);
    root->getChild(2)->getStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::ON);
    EXPECT_THAT(colors(), ElementsAre(kYellow, kCyan, kGreen, kCyan));
}

TEST_F(Composition, OwnProgramsWinAndNothingLeaksOutside)
{
    osg::Group& map = addGroup(*root);
    setColoring(map, "paint", "color.rgb = vec3(1, 0, 0);");
    auto* own = new osg::Program;
    own->addShader(
        new osg::Shader(osg::Shader::FRAGMENT, "void main() { gl_FragColor = vec4(0, 1, 0, 1); }"));
    addSquare(map, 0);
    addSquare(map, 1).getOrCreateStateSet()->setAttribute(own);
    addSquare(map, 2).getOrCreateStateSet()->setAttribute(new osg::Program);
    addSquare(*root, 3).getOrCreateStateSet()->setRenderBinDetails(1, "RenderBin");
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_THAT(colors(), ElementsAre(kRed, kGreen, kWhite, kWhite));
}

TEST_F(Composition, BrokenFunctionsAreLeftOutWithOneWarningEach)
{
    setColoring(*root, "paint", "color.rgb = vec3(1, 0, 0);");
    setColoring(*root, "misspelt", "color = colour;", 0.5f);
    programOf(*root).setFunction("missing", "", ShaderComp::LOCATION_FRAGMENT_COLORING);
    addSquare(*root, 0);
    setColoring(addSquare(*root, 1), "tint", "color.g = 1.0;", 2);
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_THAT(colors(), ElementsAre(kRed, kYellow, 0, 0));
    EXPECT_THAT(log.warnings(),
                ElementsAre(AllOf(HasSubstr("misspelt"), HasSubstr("colour")), HasSubstr("missing")));
}

TEST_F(Composition, PackagedSourcesShareVariablesAttributesAndShaders)
{
    ShaderPackage package;
    package.add("move", "#version $GLSL_VERSION_STR%EOL%$GLSL_DEFAULT_PRECISION_FLOAT%EOL%"
                        "#pragma vp_entryPoint move%EOL%#pragma vp_location vertex_model%EOL%"
                        "#pragma vp_order first%EOL%in float shift; out vec3 paint;%EOL%"
                        "void move(inout vec4 v) { v.x += shift; paint = vec3(gl_MultiTexCoord0.w, 0, 0); }");
    package.add("turn",
                "#pragma vp_entryPoint turn\n#pragma vp_location vertex_view\n#pragma vp_define ON\n"
                "#pragma vp_define OFF\nout vec3 paint; vec3 vp_Normal;\n"
                "#if defined(ON) && !defined(OFF)\n"
                "void turn(inout vec4 v) { paint.$CHANNEL = vp_Normal.z; vp_Normal *= -1.0; }\n#endif");
    package.add("face", "#pragma vp_entryPoint face\n#pragma vp_location fragment_coloring\n"
                        "vec3 vp_Normal; vec3 getPaint();\n"
                        "void face(inout vec4 c) { c.rgb = getPaint(); vp_Normal *= -1.0; }");
    package.add("nowhere", "#pragma vp_entryPoint f\n#pragma vp_location elsewhere\n");
    package.replace("$CHANNEL", "g");
    package.define("ON", true);
    package.define("OFF", false);

    osg::Geometry& square = addSquare(*root, 0);
    square.setVertexAttribArray(6, new osg::FloatArray(4, std::vector(4, 2.0f).data()),
                                osg::Array::BIND_PER_VERTEX);
    root->getStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::ON);
    viewer.getLight()->setDiffuse({1, 1, 1, 1});
    programOf(*root).addBindAttribLocation("shift", 6);
    programOf(*root).setShader(new osg::Shader(
        osg::Shader::FRAGMENT, "#version 330\nin vec3 paint; vec3 getPaint() { return paint; }"));
    for (const char* name : {"face", "turn", "move"})
        EXPECT_TRUE(package.load(&programOf(square), name));
    EXPECT_FALSE(package.load(&programOf(square), "nowhere"));
    EXPECT_FALSE(package.load(&programOf(square), "unknown"));

    EXPECT_THAT(colors(), ElementsAre(0, 0, kYellow, 0)) << log.text();
}

TEST_F(Composition, ACombinationIsLinkedOncePerContextAndGoesWithIt)
{
    const NoteProgram& first = noteProgramOf(addSquare(*root, 0));
    const NoteProgram& second = noteProgramOf(addSquare(*root, 1));
    for (unsigned child : {0, 1})
        setColoring(*root->getChild(child), "paint", "color.rgb = vec3(1, 0, 0);");
    colors();
    const auto lasting = first.program;

    // Each of these gets the context ID of the one before.
    for (int opened = 0; opened < 3; ++opened) {
        {
            support::OffscreenViewer other(32, 8);
            for (int frame = 0; frame < 2; ++frame)
                EXPECT_THAT(draw(other, root), ElementsAre(kRed, kRed, 0, 0));
            EXPECT_TRUE(first.program == second.program && first.program != lasting);
        }
        EXPECT_FALSE(first.program.valid());
    }
    EXPECT_THAT(colors(), ElementsAre(kRed, kRed, 0, 0));
    EXPECT_TRUE(first.program == lasting);
}

TEST_F(Composition, MayBeEditedWhileItIsDrawn)
{
    setColoring(addSquare(*root, 0), "paint", "color.rgb = vec3(1, 0, 0);");
    std::atomic<bool> done{false};
    std::thread editor([&done, &program = programOf(*root->getChild(0))] {
        for (int edits = 0; !done; ++edits)
            program.setFunction("paint",
                                edits % 2 ? "void paint(inout vec4 c) { c.rgb = vec3(1, 0, 0); }"
                                          : "void paint(inout vec4 c) { c.rgb = vec3(0, 0, 1); }",
                                ShaderComp::LOCATION_FRAGMENT_COLORING);
    });
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_THAT(colors().front(), testing::AnyOf(kRed, kBlue));
    done = true;
    editor.join();
}
