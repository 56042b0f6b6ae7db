#!/usr/bin/env bash
# Every "./dev run ARG" example of README.md, pasted into a shell, hands the
# wizard ARG as written: Windows paths keep their backslashes.
set -u
readme=${1:?README.md}
dev() { shift; printf '%s\n' "$@"; }  # stands in for ./dev: prints what run would pass on
checked=0 failed=0
while IFS= read -r example; do
    command=${example#./dev }
    got=$(eval "dev $command")
    # What the example means: its words with any quotes taken off.
    want=$(printf '%s\n' "${command#run }" | sed -e "s/^'\\(.*\\)'\$/\\1/" -e 's/^"\(.*\)"$/\1/')
    checked=$((checked + 1))
    if [ "$got" != "$want" ]; then
        echo "README: \`$example\` passes on '$got', not '$want'"
        failed=$((failed + 1))
    fi
done < <(grep -o '`\./dev run [^`]*`' "$readme" | tr -d '`')
[ "$checked" -gt 0 ] || { echo "no ./dev run example with an argument in README"; exit 1; }
echo "README examples: $((checked - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
