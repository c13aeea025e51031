#!/usr/bin/env bash
# The bash completion of tessaly-cli against the built program: commands, options
# and the fixed values of an option, as a user pressing Tab gets them.
#   completion.sh COMPLETION_SCRIPT TESSALY_CLI
set -euo pipefail
# shellcheck disable=SC1090
source "$1"
program=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
complete_words() {
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _tessaly_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}
[ "$(complete_words c)" = "check check-update compile" ] || fail "commands: $(complete_words c)"
[ "$(complete_words help im)" = "import-eds" ] || fail "help <command>: $(complete_words help im)"
[ "$(complete_words map . --format '')" = "csv json text" ] || fail "--format of map: $(complete_words map . --format '')"
[ "$(complete_words check --)" = "--format --help --strict" ] || fail "options of check: $(complete_words check --)"
[ "$(complete_words update . --option f)" = "firmware firmware+configuration" ] \
    || fail "--option of update: $(complete_words update . --option f)"
[ "$(complete_words r)" = "read recover" ] || fail "commands: $(complete_words r)"
[ "$(complete_words read --)" = "--help --output --port" ] || fail "options of read: $(complete_words read --)"
[ "$(complete_words diff a b --format '')" = "json text" ] \
    || fail "--format of diff: $(complete_words diff a b --format '')"
[ "$(complete_words emulate . --q)" = "--quiet" ] || fail "options of emulate: $(complete_words emulate . --q)"
echo "bash completion: commands, options and values complete"
