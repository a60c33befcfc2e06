/*
 * Confines the calling thread, and threads that it starts later, for good. Landlock first limits
 * file access to one folder and to what the program needs in order to run, then a seccomp filter
 * makes socket() fail. Neither step can be undone, so a result of false may leave the thread
 * partly confined.
 */
#include "fuzz/Sandbox.h"

#include "support/Files.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace fuzz {
namespace {

constexpr std::uint64_t kReadFile = LANDLOCK_ACCESS_FS_READ_FILE;
constexpr std::uint64_t kReadFolder = kReadFile | LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_EXECUTE;
/// Every right of Landlock's first version, of which this is the highest bit.
constexpr std::uint64_t kEverything = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;

/// A path that this machine lacks is left out.
void allow(int rules, const std::string& path, std::uint64_t rights)
{
    // O_PATH only names the place, without opening it for reading.
    const landlock_path_beneath_attr rule{rights, open(path.c_str(), O_PATH | O_CLOEXEC)};
    if (rule.parent_fd < 0)
        return;
    syscall(SYS_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    close(rule.parent_fd);
}

bool confineFiles(const std::string& folder)
{
    // Whatever is handled here is denied unless a rule below allows it.
    const landlock_ruleset_attr handled{kEverything};
    const int rules = int(syscall(SYS_landlock_create_ruleset, &handled, sizeof handled, 0));
    if (rules < 0)
        return false;

    allow(rules, folder, kEverything);
    // Landlock refuses a rule that gives a plain file the rights of a folder, so these two get
    // file rights only.
    allow(rules, "/dev/null", kReadFile | LANDLOCK_ACCESS_FS_WRITE_FILE);
    allow(rules, "/etc/ld.so.cache", kReadFile);
    // The sanitizers read the process's threads and mappings.
    for (const char* installed : {"/usr", "/lib", "/proc/self"})
        allow(rules, installed, kReadFolder);
    for (const char* built : {"bin", "lib", "libexec", "data"})
        allow(rules, support::builtFile(built), kReadFolder);

    // Without privileges, the kernel restricts a thread only after it has given up gaining new
    // ones, hence the order.
    const bool confined =
        prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_landlock_restrict_self, rules, 0) == 0;
    close(rules);
    return confined;
}

bool forbidSockets()
{
    const std::unique_ptr<void, decltype(&seccomp_release)> filter(seccomp_init(SCMP_ACT_ALLOW),
                                                                   &seccomp_release);
    // The call returns -1 with EACCES instead of ending the process. The loaded filter stays in
    // force after the release.
    return filter && seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(EACCES), SCMP_SYS(socket), 0) == 0 &&
           seccomp_load(filter.get()) == 0;
}

} // namespace

bool confineTo(const std::string& folder)
{
    return confineFiles(folder) && forbidSockets();
}

} // namespace fuzz
