#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the whole test suite again and again on a crowded machine, to show
# that it stays green there:
#
#   tests/stress.sh BUILD_DIR [RUNS] [MODE...]     (scripts/dev.sh stress builds first)
#
# MODE is one of (both when none is given):
#   pinned  the suite on two cores only (taskset), two tests at a time
#   busy    the suite as `scripts/dev.sh test` runs it, beside one busy loop
#           per core it may use
#
# RUNS (default 20) runs per mode. Start it under taskset to keep it to some
# of the machine's cores: both modes stay within the cores it is given.
# For each mode it prints "N passed, M failed" and the failed tests; the log
# of every failed run stays in BUILD_DIR/stress/. The exit status is 0 only
# when every run passed.
set -euo pipefail

usage() {
  echo "usage: tests/stress.sh BUILD_DIR [RUNS] [pinned|busy...]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
build=$1
runs=${2:-20}
shift $(($# < 2 ? $# : 2))
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(pinned busy)
[[ $runs =~ ^[1-9][0-9]*$ ]] || usage
for mode in "${modes[@]}"; do
  [[ $mode == pinned || $mode == busy ]] || usage
done
[ -f "$build/CTestTestfile.cmake" ] || {
  echo "tests/stress.sh: $build holds no configured tests" >&2
  exit 2
}
logs="$build/stress"
mkdir -p "$logs"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# The cores this process may run on, one number a line.
allowed_cores() {
  local range first last
  local list
  list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  for range in ${list//,/ }; do
    first=${range%-*}
    last=${range#*-}
    seq "$first" "$last"
  done
}
mapfile -t cores < <(allowed_cores)

busy_pids=()
suite_pid=
stop_busy_loops() {
  local pid
  for pid in "${busy_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${busy_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  busy_pids=()
}
# Neither the busy loops nor a run of the suite outlive the script, however
# it ends; an interrupted mode still tells how far it got.
stop_all() {
  if [ -n "$suite_pid" ]; then
    kill "$suite_pid" 2>/dev/null || true
    wait "$suite_pid" 2>/dev/null || true
  fi
  stop_busy_loops
}
interrupted() {
  stop_all
  [ -z "${mode:-}" ] || echo "$mode: $passed passed, $failed failed (interrupted)"
  exit "$1"
}
trap stop_all EXIT
trap 'interrupted 130' INT
trap 'interrupted 143' TERM

start_busy_loops() {
  local core
  for core in "${cores[@]}"; do
    taskset -c "$core" bash -c 'while :; do :; done' &
    busy_pids+=($!)
  done
}

# One run of the whole suite; its log is kept only when it failed.
run_suite() {
  local mode=$1 number=$2 log="$logs/$1-$2.log"
  local -a command=(ctest --test-dir "$build" --output-on-failure)
  case $mode in
    pinned) command=(taskset -c "$pinned_cores" "${command[@]}" --parallel 2) ;;
    busy) command+=(--parallel "${#cores[@]}") ;;
  esac
  # In the background, so that a signal is seen at once.
  "${command[@]}" >"$log" 2>&1 &
  suite_pid=$!
  local status=0
  wait "$suite_pid" || status=$?
  suite_pid=
  if [ "$status" -eq 0 ]; then
    rm -f "$log"
    return 0
  fi
  echo "  run $number failed: $(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$log" |
    tr '\n' ' ')(log: $log)"
  return 1
}

pinned_cores="${cores[0]}"
[ ${#cores[@]} -lt 2 ] || pinned_cores+=",${cores[1]}"
status=0 passed=0 failed=0
for mode in "${modes[@]}"; do
  case $mode in
    pinned) echo "== pinned to cores $pinned_cores, $runs runs" ;;
    busy)
      echo "== beside ${#cores[@]} busy loops (cores ${cores[*]}), $runs runs"
      start_busy_loops
      ;;
  esac
  passed=0 failed=0
  rm -f "$logs/$mode"-*.log
  for ((i = 1; i <= runs; i++)); do
    if run_suite "$mode" "$i"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
    fi
  done
  stop_busy_loops
  echo "$mode: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] || status=1
done
mode=
exit "$status"
