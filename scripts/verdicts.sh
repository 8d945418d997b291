# What a check script says, the same way in every script that sources it:
#   ok TEXT      prints "ok: TEXT" and counts it
#   fail TEXT    runs $on_failure when set (a command: a screenshot, say),
#                prints "FAILED: TEXT" on the error channel and exits 1
#   skip TEXT    prints "SKIPPED: TEXT" and exits 77 (CTest's SKIP_RETURN_CODE)
#   summary      prints "NAME: N passed, 0 failed" and returns
# With check_name=NAME set before, fail and skip end with that count too.
# Sourced (. "$here/verdicts.sh"): it defines functions and two variables only.
passed=0
check_name=${check_name:-}
ok() { passed=$((passed + 1)); echo "ok: $*"; }
fail() {
  if [ -n "${on_failure:-}" ]; then eval "$on_failure" || true; fi
  echo "FAILED: $*" >&2
  [ -z "$check_name" ] || echo "$check_name: $passed passed, 1 failed" >&2
  exit 1
}
skip() {
  echo "SKIPPED: $*"
  [ -z "$check_name" ] || echo "$check_name: $passed passed, 0 failed, 1 skipped"
  exit 77
}
summary() { echo "$check_name: $passed passed, 0 failed"; }
