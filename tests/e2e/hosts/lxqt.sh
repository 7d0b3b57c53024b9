# The checks a person makes, on LXQt's panel (lxqt-panel with its statusnotifier plugin only, openbox).
source "$(dirname "$0")/../../lib/harness.sh"
source "$(dirname "$0")/../lib/desktop.sh"
source "$(dirname "$0")/../lib/hosts.sh"
source "$(dirname "$0")/../lib/host_checks.sh"

run_host_checks lxqt
