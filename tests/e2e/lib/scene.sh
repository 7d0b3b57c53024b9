# A desktop session of its own for the calling script: a fresh home and XDG
# folders (desktop shells write their settings and caches there) and, when run
# as root, a throwaway user, since GNOME Shell is not meant to run as root.
# Source it first, before harness.sh; it runs the script again inside the scene
# and, once that ends, ends whatever the scene left running and removes it.
# Needs the commands named in $SCENE_NEEDS; without them the test is skipped.
# $SCENE_USER names the throwaway user.

if [ -z "${TOVIK_SCENE:-}" ]; then
  set -euo pipefail
  for command in ${SCENE_NEEDS:-}; do
    if ! command -v "$command" >/dev/null; then
      echo "skipped: $command is not installed (scripts/deps.sh installs it)"
      exit 77
    fi
  done
  scene_script=$(basename "$0")
  scene_tests=$(cd "$(dirname "$0")/.." && pwd)
  scene=$(mktemp -d)
  chmod 755 "$scene"
  # The scene's user may not read the source tree or the build: it gets copies.
  mkdir -p "$scene/tests" "$scene/home" "$scene/shots"
  cp -r "$scene_tests/lib" "$scene_tests/e2e" "$scene/tests/"
  cp "$1" "$scene/tovik.bin"
  scene_env=(PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 HOME="$scene/home"
    XDG_CONFIG_HOME="$scene/home/.config" XDG_DATA_HOME="$scene/home/.local/share"
    XDG_CACHE_HOME="$scene/home/.cache" TOVIK_SCENE="$scene")
  [ -n "${TOVIK_SCREENSHOTS:-}" ] && scene_env+=(TOVIK_SCREENSHOTS="$scene/shots")
  for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    value=${!name:-}
    [ -n "$value" ] || continue
    # A suppressions file in the source tree, copied where the scene can read it.
    if [[ $value =~ suppressions=([^:]*) ]]; then
      cp "${BASH_REMATCH[1]}" "$scene/$name.supp"
      value=${value/${BASH_REMATCH[1]}/$scene/$name.supp}
    fi
    scene_env+=("$name=$value")
  done
  if [ -n "${TOVIK_KEEP_MODULES:-}" ]; then
    cp "$TOVIK_KEEP_MODULES" "$scene/keep_modules.so"
    scene_env+=(TOVIK_KEEP_MODULES="$scene/keep_modules.so")
  fi
  run_as=()
  if [ "$(id -u)" -eq 0 ]; then
    scene_user=${SCENE_USER:-tvk-gnome}
    # Tests running in parallel may race to create the user; one of them wins.
    id "$scene_user" >/dev/null 2>&1 ||
      useradd --system -M -d /nonexistent -s /usr/sbin/nologin "$scene_user" 2>/dev/null ||
      id "$scene_user" >/dev/null
    chown -R "$scene_user:" "$scene"
    run_as=(runuser -u "$scene_user" --)
  fi
  scene_code=0
  "${run_as[@]}" env -i "${scene_env[@]}" bash "$scene/tests/e2e/$scene_script" "$scene/tovik.bin" ||
    scene_code=$?
  # What the scene left running (services the session bus started, say) carries
  # its marker in its environment.
  for proc in /proc/[0-9]*; do
    grep -qzx "TOVIK_SCENE=$scene" "$proc/environ" 2>/dev/null && kill -9 "${proc#/proc/}" 2>/dev/null
  done
  if [ -n "${TOVIK_SCREENSHOTS:-}" ] && [ -n "$(ls -A "$scene/shots")" ]; then
    mkdir -p "$TOVIK_SCREENSHOTS"
    cp "$scene/shots/"* "$TOVIK_SCREENSHOTS/"
  fi
  rm -rf "$scene"
  exit "$scene_code"
fi
