#!/usr/bin/env bash
# The bash completion of zelvo-cli offers the commands, a connection's sub-commands, the options
# each takes and the right kind of file, for typed command lines in a folder of sample files.
set -uo pipefail
script="${1:?usage: bash_completion_test.sh COMPLETION_FILE}"
# shellcheck source=/dev/null
source "$script"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir plans
touch site.xlsx old.ods notes.txt settings.json

fail=0
# Completes LINE as typed (the cursor at its end) and compares the sorted offers with WANT.
check() {
    local line=$1 want=$2
    COMP_LINE=$line
    COMP_POINT=${#line}
    # Split as bash does: at blanks, with "=" a word of its own.
    local spaced=${line//=/ = }
    read -r -a COMP_WORDS <<<"$spaced"
    [[ "$line" == *" " || "$line" == *"=" && "$spaced" == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _zelvo_cli zelvo-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ')
    got=${got% }
    if [ "$got" != "$want" ]; then
        echo "FAIL: \"$line\": offered \"$got\", want \"$want\""
        fail=1
    fi
}

while IFS='|' read -r line want; do
    [ -n "$line" ] && check "$line" "$want"
done <<'CASES'
zelvo-cli |--help --serial --version --ws discover fleet ports profile
zelvo-cli p|ports profile
zelvo-cli fleet |apply backup report restore status
zelvo-cli fleet apply |plans settings.json
zelvo-cli fleet apply settings.json -|--discover --dry-run --jobs --json --passwords --plant --targets
zelvo-cli fleet backup |plans
zelvo-cli fleet backup plans --targets |notes.txt old.ods plans settings.json site.xlsx
zelvo-cli fleet restore |plans
zelvo-cli fleet restore plans -|--discover --dry-run --jobs --json --passwords --plant --targets
zelvo-cli fleet status --jobs |
zelvo-cli fleet report |plans
zelvo-cli fleet report plans -|--discover --jobs --json --passwords --plant --targets
zelvo-cli profile |build
zelvo-cli profile build |old.ods plans site.xlsx
zelvo-cli profile build site.xlsx -|--help -l -o
zelvo-cli profile build site.xlsx -o |notes.txt old.ods plans settings.json site.xlsx
zelvo-cli discover -|--range --seconds
zelvo-cli discover --range |
zelvo-cli discover --range 10.0.0.0/24 -|--all --force --jobs --json --port --timeout
zelvo-cli discover --range=10.0.0.0/24 --all --j|--jobs --json
zelvo-cli discover --seconds 3 -|
zelvo-cli --serial a|auto
zelvo-cli --serial auto |config controllers profile report send snapshot
zelvo-cli --serial=auto s|send snapshot
zelvo-cli --ws gw.local:80 -|--plant --serial --trace
zelvo-cli --ws gw.local --plant Home |config controllers profile report send snapshot
zelvo-cli --ws gw.local --trace=|notes.txt old.ods plans settings.json site.xlsx
zelvo-cli --serial auto config |apply get
zelvo-cli --serial auto config apply |plans settings.json
zelvo-cli --serial auto config apply settings.json -|--dry-run --plant --trace --ws
zelvo-cli --serial auto config get -|--include-secrets --plant --trace --ws -o
zelvo-cli --serial auto report -|--format --plant --trace --ws -o
zelvo-cli --serial auto report -o - --format |html pdf
zelvo-cli --serial auto report -o |notes.txt old.ods plans settings.json site.xlsx
zelvo-cli --serial auto profile |upload
zelvo-cli --serial auto profile upload |old.ods plans site.xlsx
zelvo-cli --serial auto profile upload site.xlsx --row |
zelvo-cli ports |
CASES

[ $fail -eq 0 ] && echo "bash completion: all cases offer what they should"
exit $fail
