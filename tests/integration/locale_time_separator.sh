# The real executable under the regional settings whose time separator is not
# ":" (Finnish, Finland-Swedish, both Norwegians, Assamese, Telugu): it reads
# its own default "6:00:00 AM", writes it with ":" on the first start, and asks
# for the restart at 6:00, with no error. The locales are compiled from the
# system's sources into a folder of the test's (LOCPATH).
source "$(dirname "$0")/../lib/harness.sh"

LOCALES=(fi_FI sv_FI nb_NO nn_NO as_IN te_IN)
if [ ! -f /usr/share/i18n/locales/fi_FI ] || ! command -v localedef >/dev/null; then
  echo "SKIP: no locale sources (package locales) to build ${LOCALES[*]} from"
  exit 0
fi
export LOCPATH=$WORK/locales
mkdir -p "$LOCPATH"
for l in "${LOCALES[@]}"; do
  localedef -c -i "$l" -f UTF-8 "$LOCPATH/$l.UTF-8" >/dev/null 2>&1 &
done
wait
for l in "${LOCALES[@]}"; do
  t_fmt=$(LC_ALL=$l.UTF-8 locale t_fmt 2>/dev/null)
  case $t_fmt in
    *%H.%M* | *%I.%M*) ;;
    *) fail "$l: the locale did not build or gives the time format '$t_fmt'" ;;
  esac
done

start_logind
declare -A pid
for l in "${LOCALES[@]}"; do
  dir=$(install_copy "$l")
  start_tovik_at "$dir" 05:59:58 env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE LC_ALL="$l.UTF-8"
  pid[$l]=$TOVIK_PID
done
notice="Tovik: Restart requested for the reboot time 6:00:00 AM."
for l in "${LOCALES[@]}"; do
  dir=$WORK/$l
  wait_for 8 grep -q . "$dir/stderr.log" || fail "$l: no restart asked for at the default time"
  stop_with TERM "${pid[$l]}"
  [ "$STOP_CODE" -eq 0 ] || fail "$l: exit code $STOP_CODE after SIGTERM"
  [ "$(cat "$dir/stderr.log")" = "$notice" ] || fail "$l: said: $(cat "$dir/stderr.log")"
  printf '[Defaults]\nTime=6:00:00 AM\n' | cmp -s - "$dir/tovik.INI" ||
    fail "$l: the first start wrote: $(cat "$dir/tovik.INI")"
  pass "$l: the default read and written with \":\", the restart asked for at 6:00"
done
finish
