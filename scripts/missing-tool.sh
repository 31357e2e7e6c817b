# Sourced by the steps that run a tool or host the project does not build. Where one cannot be
# had: under CI=true, where every tool must be there, the step fails; elsewhere it says so and
# is skipped.
# missing_tool NAME [WHERE]: prints which; returns 1 under CI=true, 0 otherwise.
missing_tool ()
{
    if [ "${CI:-}" = true ]; then
        echo "$1: FAILED, not found${2:+ at $2}"
        return 1
    fi
    echo "$1: not found${2:+ at $2}, skipped"
}
