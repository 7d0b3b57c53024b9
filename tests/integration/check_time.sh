# tovik-check-time FILE against real files: the exit status and the one line
# for each kind of settings file, read by the program's own reader and parser.
source "$(dirname "$0")/../lib/harness.sh"

check=$(dirname "$TOVIK_SRC")/tovik-check-time
[ -x "$check" ] || fail "no tovik-check-time beside $TOVIK_SRC"

# name | file content (printf format; "-" for no file, "/" for a folder) |
# exit status | what the line must hold
cases=(
  "12-hour|[Defaults]\nTime=7:30:00 PM\n|0|'7:30:00 PM' restarts the machine every day at 19:30:00."
  "24-hour, CRLF|[Defaults]\r\nTime=18:05:00\r\n|0|every day at 18:05:00."
  "milliseconds|[Defaults]\nTime=6:00:00.250 AM\n|0|every day at 06:00:00.250."
  "no Time key: the default|[Other]\nTime=1:00:00 PM\n|0|'6:00:00 AM' restarts the machine every day at 06:00:00."
  "minutes 60|[Defaults]\nTime=6:60:00 AM\n|1|: '6:60:00 AM' is not a valid date and time."
  "empty value|[Defaults]\nTime=\n|1|: '' is not a valid date and time."
  "text left over|[Defaults]\nTime=6:00:00 AMX\n|1|is not a valid date and time."
  "a date|[Defaults]\nTime=1/2/2003 6:00:00 AM\n|1|holds a date, so no daily restart is made."
  "no such file|-|2|Unable to read "
  "a folder at the path|/|2|Unable to read "
)
for row in "${cases[@]}"; do
  IFS='|' read -r name content want_code want_text <<<"$row"
  file=$WORK/case.INI
  rm -rf "$file"
  case $content in
    -) ;;
    /) mkdir "$file" ;;
    *) printf "$content" >"$file" ;;
  esac
  code=0
  line=$(LC_ALL=C "$check" "$file" 2>&1) || code=$?
  [ "$code" -eq "$want_code" ] || fail "$name: exit status $code, not $want_code ($line)"
  [ "$(wc -l <<<"$line")" -eq 1 ] || fail "$name: more than one line: $line"
  grep -qF -- "$want_text" <<<"$line" || fail "$name: '$line' lacks '$want_text'"
  pass "$name: $code, $line"
done

# Usage: exactly one argument.
for args in "" "a b"; do
  code=0
  # shellcheck disable=SC2086
  "$check" $args >/dev/null 2>&1 || code=$?
  [ "$code" -eq 64 ] || fail "arguments '$args': exit status $code, not 64"
done
pass "a wrong number of arguments: usage, exit status 64"
finish
