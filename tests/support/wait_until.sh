# Shared by the shell tests: sourced, never run. The caller defines fail <message>, which reports
# and ends the test.

# wait_until <what> <seconds> <command...>: polls the command every tenth of a second until it
# succeeds, and fails the test when the deadline passes first.
wait_until() {
    local what=$1 seconds=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "no $what within $seconds seconds"
        fi
        sleep 0.1
    done
}
