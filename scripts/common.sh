# Sourced by the other scripts: stops at the first error, and works from the project's root.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Runs a command on an X server of its own.
with_virtual_display() {
    xvfb-run --auto-servernum --server-args='-screen 0 1920x1200x24 -noreset' "$@"
}

# The project's C++ files.
source_files() {
    find apps bench docs libs src tests -name '*.cpp' -o -name '*.h'
}
