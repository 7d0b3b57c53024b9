# trayer as the XEmbed tray, started 3 s after the program, gone for 1 s
# and for 3 s, and not there at all: the window shows for want of a notification
# area only in the last case, at about five seconds.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"
source "$(dirname "$0")/lib/xembed_trays.sh"

run_tray_cases trayer
