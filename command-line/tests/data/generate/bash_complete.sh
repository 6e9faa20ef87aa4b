# Loads a bash completion script and completes command lines the way bash calls the function: each argument
# after the script is one command line, split at spaces, a trailing space standing for an empty current word.
# Prints the candidates of each line on one line.
# Usage: bash bash_complete.sh SCRIPT PROGRAM 'command line'...
source "$1"
program="$2"
shift 2
for line in "$@"; do
    read -ra COMP_WORDS <<< "$line"
    if [[ "$line" == *" " ]]; then
        COMP_WORDS+=("")
    fi
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$line"
    COMP_POINT=${#line}
    COMPREPLY=()
    "_${program}"
    printf '%s\n' "${COMPREPLY[*]}"
done
