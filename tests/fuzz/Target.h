#pragma once

#include "support/Files.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fuzz {

/// Feeds arbitrary bytes to one of the module's inputs. The fuzzer and the tests run the same targets.
class Target
{
public:
    virtual ~Target() = default;

    /// A fault shows as a crash, a hang, a sanitizer's report or an exception.
    virtual void run(const std::string& input) = 0;

    /// The seeds that are no text, and so are made and not kept under inputs/.
    virtual std::vector<std::string> makeSeeds() const { return {}; }

protected:
    const support::TempFolder _folder;
};

std::unique_ptr<Target> createHighlightSettingsTarget();
std::unique_ptr<Target> createMapFileTarget();
std::unique_ptr<Target> createMeshTarget();
std::unique_ptr<Target> createModelFileTarget();
std::unique_ptr<Target> createTileNameTarget();
std::unique_ptr<Target> createTileResponseTarget();

/// Each name is also a folder under inputs/.
inline const std::map<std::string, std::unique_ptr<Target> (*)()> kTargets = {
    {"highlight_settings", createHighlightSettingsTarget},
    {"map_file", createMapFileTarget},
    {"mesh", createMeshTarget},
    {"model_file", createModelFileTarget},
    {"tile_name", createTileNameTarget},
    {"tile_response", createTileResponseTarget}};

/// For what must hold whatever the input.
inline void require(bool holds, const char* rule)
{
    if (!holds)
        throw std::logic_error(std::string("Broken rule: ") + rule);
}

} // namespace fuzz
