# SPDX-License-Identifier: MIT
# Shared by the packaging checks: `check <description> <command...>` runs the
# command and, when it fails, says so and sets `fail`, so that every check of
# a script runs and the script ends with `exit $fail`.
fail=0
check() {  # check <description> <command...>
  local what=$1
  shift
  if ! "$@"; then
    echo "FAILED: $what"
    fail=1
  fi
}
