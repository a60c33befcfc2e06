// An input is a model file: the first line is its extension (osgb, osgt, or else obj), and the rest its
// content. One that starts with '~' is the choices that damage the sample plant as a copy that was cut short
// or a faulty disk would: the format to write it in, then cuts, changed, added and lost bytes. The programs
// read both as they read a model that a user names, and then take its bound, as they do first.

#include "fuzz/Choices.h"
#include "fuzz/Target.h"

#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include <algorithm>
#include <map>

namespace fuzz {
namespace {

constexpr int kMostEdits = 8;
constexpr int kMostEditedBytes = 16;

const std::initializer_list<const char*> kFormats = {"osgb", "osgt", "obj"};

class ModelFileTarget : public Target
{
public:
    ModelFileTarget()
    {
        const osg::ref_ptr<osg::Node> plant = osgDB::readRefNodeFile(support::builtFile("data/plant.osgb"));
        require(plant.valid(), "the sample plant is read");
        for (const std::string format : kFormats) {
            const std::string file = _folder.file("plant." + format);
            require(osgDB::writeNodeFile(*plant, file), "the sample plant is written");
            _plant[format] = support::readFile(file);
        }
    }

    void run(const std::string& input) override
    {
        if (!input.empty() && input[0] == '~') {
            Choices choices(std::string_view(input).substr(1));
            const std::string format = choices.among(kFormats);
            read(format, damaged(_plant.at(format), choices));
        } else {
            const std::size_t lineEnd = std::min(input.find('\n'), input.size());
            const std::string format = input.substr(0, lineEnd);
            const bool isKnown = std::find(kFormats.begin(), kFormats.end(), format) != kFormats.end();
            read(isKnown ? format : "obj", input.substr(std::min(lineEnd + 1, input.size())));
        }
    }

    std::vector<std::string> makeSeeds() const override
    {
        std::vector<std::string> seeds = noiseAfter("~", 8, 24);
        for (const auto& [format, content] : _plant) {
            seeds.push_back(format + "\n");
            seeds.back() += content;
        }
        return seeds;
    }

private:
    static std::string damaged(std::string content, Choices& choices)
    {
        for (int edit = 0; edit < kMostEdits && choices.areLeft() && !content.empty(); ++edit) {
            const std::size_t at = choices.any<std::uint32_t>() % content.size();
            const std::size_t count = 1 + std::size_t(choices.below(kMostEditedBytes));
            switch (choices.below(4)) {
            case 0:
                content.resize(at);
                break;
            case 1:
                for (std::size_t i = at; i < std::min(at + count, content.size()); ++i)
                    content[i] = choices.any<char>();
                break;
            case 2:
                content.insert(at, count, choices.any<char>());
                break;
            default:
                content.erase(at, count);
            }
        }
        return content;
    }

    void read(const std::string& format, const std::string& content) const
    {
        // Not a name of any other file in the folder, which holds the plant's materials.
        const std::string file = _folder.write("model." + format, content);
        osgDB::ReaderWriter::ReadResult result =
            osgDB::Registry::instance()->readNode(file, osgDB::Registry::instance()->getOptions());
        require(result.validNode() || result.success() || !result.message().empty(),
                "a model that is not read says why");
        if (result.validNode())
            result.getNode()->getBound();
    }

    std::map<std::string, std::string> _plant;
};

} // namespace

std::unique_ptr<Target> createModelFileTarget()
{
    return std::make_unique<ModelFileTarget>();
}

} // namespace fuzz
