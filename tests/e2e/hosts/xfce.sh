# The checks a person makes, on XFCE's panel (xfce4-panel with its systray plugin, xfwm4).
source "$(dirname "$0")/../../lib/harness.sh"
source "$(dirname "$0")/../lib/desktop.sh"
source "$(dirname "$0")/../lib/hosts.sh"
source "$(dirname "$0")/../lib/host_checks.sh"

run_host_checks xfce
