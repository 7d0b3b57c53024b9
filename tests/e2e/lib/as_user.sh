# Source first in a script that runs sway: sway refuses to run as root, so as
# root the script runs again as a throwaway user (TOVIK_E2E_USER, default
# tovik-e2e, made when missing) from a private copy of the tests, the
# executable and the helpers given after it, and this shell ends with that run's exit code.
if [ "$(id -u)" -eq 0 ]; then
  as_user=${TOVIK_E2E_USER:-tovik-e2e}
  for _ in 1 2 3 4 5; do
    id -u "$as_user" >/dev/null 2>&1 && break
    # Parallel scripts may race for the user database's lock.
    useradd -M -s /usr/sbin/nologin "$as_user" 2>/dev/null || sleep 0.5
  done
  id -u "$as_user" >/dev/null 2>&1 || { echo "FAIL: cannot make the user $as_user" >&2; exit 1; }
  as_user_tests=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  as_user_script=$(realpath "$0")
  as_user_dir=$(mktemp -d)
  cp "$1" "$as_user_dir/tovik.bin"
  as_user_args=("$as_user_dir/tovik.bin")
  # Any further argument is a helper program the script needs.
  for as_user_tool in "${@:2}"; do
    cp "$as_user_tool" "$as_user_dir/"
    as_user_args+=("$as_user_dir/$(basename "$as_user_tool")")
  done
  cp -r "$as_user_tests" "$as_user_dir/tests"
  # The sanitizers' suppressions may sit where that user cannot read.
  as_user_lsan=${LSAN_OPTIONS:-}
  if [[ $as_user_lsan =~ suppressions=([^:]+) ]] && [ -f "${BASH_REMATCH[1]}" ]; then
    cp "${BASH_REMATCH[1]}" "$as_user_dir/lsan-suppressions.txt"
    as_user_lsan=${as_user_lsan/suppressions=${BASH_REMATCH[1]}/suppressions=$as_user_dir/lsan-suppressions.txt}
  fi
  as_user_keep=
  if [ -n "${TOVIK_KEEP_MODULES:-}" ]; then
    as_user_keep=$as_user_dir/keep_modules.so
    cp "$TOVIK_KEEP_MODULES" "$as_user_keep"
  fi
  chown -R "$as_user:" "$as_user_dir"
  as_user_code=0
  runuser -u "$as_user" -- env -i PATH="$PATH" LANG=C.UTF-8 TERM=dumb \
    ${TOVIK_SCREENSHOTS:+TOVIK_SCREENSHOTS="$as_user_dir/shots"} \
    ${TOVIK_BENCH_HOST:+TOVIK_BENCH_HOST="$TOVIK_BENCH_HOST" TOVIK_BENCH_RUNS="$TOVIK_BENCH_RUNS"} \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${as_user_lsan:+LSAN_OPTIONS="$as_user_lsan"} \
    ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} ${as_user_keep:+TOVIK_KEEP_MODULES="$as_user_keep"} \
    bash "$as_user_dir/tests/${as_user_script#"$as_user_tests"/}" "${as_user_args[@]}" ||
    as_user_code=$?
  if [ -n "${TOVIK_SCREENSHOTS:-}" ] && [ -d "$as_user_dir/shots" ]; then
    mkdir -p "$TOVIK_SCREENSHOTS"
    cp "$as_user_dir/shots/"* "$TOVIK_SCREENSHOTS/"
  fi
  rm -rf "$as_user_dir"
  exit "$as_user_code"
fi
