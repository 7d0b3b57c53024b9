#!/usr/bin/env bash
# Builds and runs the benchmarks, prints their figures as Markdown tables and
# draws docs/tick-cost.png: the cost of one tick against the settings file's size.
#
#   bash bench/report.sh [BUILD_DIR]      (BUILD_DIR defaults to build)
#
# Needs gnuplot (Debian: gnuplot-nox) for the plot. Extra benchmark flags can
# be passed in TOVIK_BENCH_FLAGS, for example --benchmark_min_time=0.1.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-${BUILD_DIR:-$root/build}}")
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target tovik_bench >"$build/bench-build.log" 2>&1 || {
  cat "$build/bench-build.log" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/tovik-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Five repetitions, interleaved so that a busy moment of the machine spreads over
# all benchmarks; the tables and the plot use the medians.
# shellcheck disable=SC2086
"$build/bench/tovik_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/results.json" --benchmark_out_format=json ${TOVIK_BENCH_FLAGS:-} >&2

/usr/bin/python3 - "$work/results.json" "$work/tick.dat" <<'EOF'
import json, re, sys

results, plot_data = sys.argv[1], sys.argv[2]
data = json.load(open(results))
ctx = data["context"]
medians = {b["run_name"]: b for b in data["benchmarks"] if b.get("aggregate_name") == "median"}

def us(b):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
    return b["real_time"] * scale

def size_text(n):
    return f"{n // (1 << 20)} MiB" if n >= 1 << 20 else f"{n // 1024} KiB" if n >= 1024 else f"{n} B"

print(f"Machine: {ctx['num_cpus']} CPUs at {ctx['mhz_per_cpu']} MHz, {ctx.get('library_build_type', '?')} "
      f"benchmark library; median of 5 repetitions.\n")

ticks = {}
for name, b in medians.items():
    m = re.fullmatch(r"BM_Tick/bytes:(\d+)/key_at_end:(\d)", name)
    if m:
        ticks[(int(m[1]), int(m[2]))] = (us(b), int(b.get("key_offset", 0)))
print("| settings file | key at the top (µs) | where the key is | key at the end (µs) | where the key is |")
print("| ---: | ---: | --- | ---: | --- |")
for size in sorted({s for s, _ in ticks}):
    top, end = ticks.get((size, 0)), ticks.get((size, 1))
    print(f"| {size_text(size)} | {top[0]:.1f} | byte {top[1]}, line 2 | {end[0]:.1f} | byte {end[1]}, last line |")
with open(plot_data, "w") as out:
    for size in sorted({s for s, _ in ticks}):
        out.write(f"{size} {ticks[(size, 0)][0]:.3f} {ticks[(size, 1)][0]:.3f}\n")

print("\n| ParseRebootTime text | ns |")
print("| --- | ---: |")
parse_names = sorted((n for n in medians if n.startswith("BM_ParseRebootTime/")),
                     key=lambda n: int(n.split("/")[1]))
for name in parse_names:
    b = medians[name]
    print(f"| `{b.get('label', name).strip(chr(34))}` | {us(b) * 1000:.0f} |")

print("\n| other | ns |")
print("| --- | ---: |")
for name, b in sorted(medians.items()):
    if name.startswith("BM_HookWalk/"):
        m = re.fullmatch(r"BM_HookWalk/records:(\d+)/on_window:(\d)", name)
        where = "all on the window" if m[2] == "1" else "one on the window"
        print(f"| MsgCmpWndProc, {m[1]} record(s), {where} | {us(b) * 1000:.0f} |")
for name, text in (("BM_TimerRound", "one WM_TIMER round: SetTimer, GetMessageA, DispatchMessageA"),
                   ("BM_ModulePathFromProc", "GetModuleFileNameA from /proc/self/exe (every tick)")):
    if name in medians:
        print(f"| {text} | {us(medians[name]) * 1000:.0f} |")
EOF

gnuplot <<EOF
set terminal pngcairo size 800,500 font "sans,10"
set output "$root/docs/tick-cost.png"
set title "One tick (read, parse, compare) against the settings file's size"
set xlabel "settings file (bytes)"
set ylabel "time per tick (µs)"
set logscale xy
set grid
set key top left
set xtics ("100 B" 100, "1 KiB" 1024, "4 KiB" 4096, "16 KiB" 16384, "64 KiB" 65536, "256 KiB" 262144, "1 MiB" 1048576)
set xrange [70:1.5e6]
set yrange [1:*]
plot "$work/tick.dat" using 1:2 with linespoints lw 2 pt 7 title "key at the top (as the program writes it)", \
     "$work/tick.dat" using 1:3 with linespoints lw 2 pt 5 title "key at the end (every line read)", \
     (x <= 65536 ? 20 : 1/0) with lines dt 2 lw 2 lc rgb "red" title "target: 20 µs up to 64 KiB"
EOF
echo "plot: docs/tick-cost.png" >&2
