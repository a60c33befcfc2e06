// libFuzzer's entry points: fuzzer --target=<name> [libFuzzer's options] <corpus folder or inputs>
//
// It can reach only the folder for temporary files, so its corpus and its findings have to lie there too.
// scripts/fuzz sees to that.

#include "fuzz/Sandbox.h"
#include "fuzz/Target.h"

#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTargetOption = "--target=";

std::unique_ptr<fuzz::Target> target;

[[noreturn]] void quit(const char* reason)
{
    std::cerr << reason << '\n';
    std::exit(EXIT_FAILURE);
}

void addSeeds(const fs::path& corpus)
{
    int number = 0;
    for (const std::string& seed : target->makeSeeds())
        std::ofstream(corpus / ("seed-" + std::to_string(++number)), std::ios::binary) << seed;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(const int* argc, char*** argv)
{
    const std::vector<std::string> arguments(*argv, *argv + *argc);
    const bool hasOption = arguments.size() > 1 && arguments[1].find(kTargetOption) == 0;
    const auto found = fuzz::kTargets.find(hasOption ? arguments[1].substr(kTargetOption.size()) : "");
    if (found == fuzz::kTargets.end())
        quit("The first argument must be --target=<a folder's name in tests/fuzz/inputs>");
    if (!fuzz::confineTo(fs::temp_directory_path()))
        quit("Fuzzing needs a kernel with Landlock and seccomp, to keep its inputs from doing harm");

    target = found->second();
    std::atexit([] { target.reset(); }); // before the statics that it uses
    if (fs::is_directory(arguments.back()))
        addSeeds(arguments.back());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    target->run({bytes, bytes + size});
    return 0;
}
