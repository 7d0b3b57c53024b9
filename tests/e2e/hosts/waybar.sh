# The checks a person makes, on waybar under a headless sway, the program a
# native Wayland client; sway refuses root, so this runs as a throwaway user.
source "$(dirname "$0")/../lib/as_user.sh"
source "$(dirname "$0")/../../lib/harness.sh"
source "$(dirname "$0")/../lib/desktop.sh"
source "$(dirname "$0")/../lib/hosts.sh"
source "$(dirname "$0")/../lib/wayland.sh"
source "$(dirname "$0")/../lib/host_checks.sh"

run_host_checks waybar
