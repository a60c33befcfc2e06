#pragma once

#include <filesystem>

/// The folders that a run is about to make, found before it makes them, so that a run that fails or is
/// interrupted can take away all that it made. Folders that were there already, and what is in them, stay.
/// Made on the main thread before any other thread starts.
class MadeFolders
{
public:
    /// The folder, and those above it, that do not exist yet.
    explicit MadeFolders(const std::filesystem::path& innermost);

    bool any() const { return !_outermost.empty(); }
    const std::filesystem::path& outermost() const { return _outermost; }

    /// Removes them, with everything in them. Any thread.
    void removeAll() const noexcept;

    /// Removes them when the user interrupts the run (Ctrl+C, or a hang-up or an end asked for), which then
    /// ends at once. Blocks those signals in the calling thread and in every thread that it starts later.
    void removeOnInterruption() const;

private:
    std::filesystem::path _outermost;
};
