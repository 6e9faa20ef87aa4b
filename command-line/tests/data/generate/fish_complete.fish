# Loads a fish completion script and prints the candidates fish offers for each command line given after it,
# each candidate on a line, each command line's candidates followed by "DONE".
# Usage: fish --no-config fish_complete.fish SCRIPT 'command line'...
source $argv[1]
for line in $argv[2..-1]
    complete -C "$line"
    echo DONE
end
