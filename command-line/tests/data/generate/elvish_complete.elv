# Loads an elvish completion script and writes to $E:QUORVIX_ELVISH_OUT the candidates elvish offers for each
# line of the file $E:QUORVIX_ELVISH_LINES: each candidate that matches the last word on a line, each command
# line's candidates followed by "DONE", and "END" when all ran. The line editor (and with it the completion API)
# exists only in an interactive shell, so this runs as the rc file of one: elvish -rc elvish_complete.elv.
use str

var out = $E:QUORVIX_ELVISH_OUT
try {
    eval (slurp < $E:QUORVIX_ELVISH_SCRIPT)
    var completer = $edit:completion:arg-completer[quorvix]
    from-lines < $E:QUORVIX_ELVISH_LINES | each {|line|
        var words = [(str:split ' ' $line)]
        var stems = [($completer $@words | each {|c| put $c[stem] })]
        # Elvish shows the candidates that its prefix matcher accepts for the word being completed.
        var matches = [(edit:match-prefix $words[-1] $stems)]
        for i [(range (count $stems))] {
            if $matches[$i] {
                echo $stems[$i] >> $out
            }
        }
        echo DONE >> $out
    }
    echo END >> $out
} catch e {
    echo 'ERROR '(to-string $e[reason]) >> $out
}
exit 0
