# fish completion for quorvix

# The commands of quorvix, and the options that take a value, each after its command.
set -g __fish_quorvix_commands \
    'quorvix instance' \
    'quorvix instance list' \
    'quorvix instance master-of' \
    'quorvix instance refresh-cache' \
    'quorvix instance help' \
    'quorvix instance help list' \
    'quorvix instance help master-of' \
    'quorvix instance help refresh-cache' \
    'quorvix problem' \
    'quorvix problem list' \
    'quorvix problem help' \
    'quorvix problem help list' \
    'quorvix service' \
    'quorvix service list' \
    'quorvix service show' \
    'quorvix service help' \
    'quorvix service help list' \
    'quorvix service help show' \
    'quorvix host' \
    'quorvix host list' \
    'quorvix host show' \
    'quorvix host help' \
    'quorvix host help list' \
    'quorvix host help show' \
    'quorvix ack' \
    'quorvix ack add' \
    'quorvix ack remove' \
    'quorvix ack help' \
    'quorvix ack help add' \
    'quorvix ack help remove' \
    'quorvix downtime' \
    'quorvix downtime list' \
    'quorvix downtime add' \
    'quorvix downtime remove' \
    'quorvix downtime help' \
    'quorvix downtime help list' \
    'quorvix downtime help add' \
    'quorvix downtime help remove' \
    'quorvix check' \
    'quorvix check reschedule' \
    'quorvix check submit-result' \
    'quorvix check help' \
    'quorvix check help reschedule' \
    'quorvix check help submit-result' \
    'quorvix event' \
    'quorvix event watch' \
    'quorvix event help' \
    'quorvix event help watch' \
    'quorvix generate-manpage' \
    'quorvix generate-shell-completion' \
    'quorvix help' \
    'quorvix help instance' \
    'quorvix help instance list' \
    'quorvix help instance master-of' \
    'quorvix help instance refresh-cache' \
    'quorvix help problem' \
    'quorvix help problem list' \
    'quorvix help service' \
    'quorvix help service list' \
    'quorvix help service show' \
    'quorvix help host' \
    'quorvix help host list' \
    'quorvix help host show' \
    'quorvix help ack' \
    'quorvix help ack add' \
    'quorvix help ack remove' \
    'quorvix help downtime' \
    'quorvix help downtime list' \
    'quorvix help downtime add' \
    'quorvix help downtime remove' \
    'quorvix help check' \
    'quorvix help check reschedule' \
    'quorvix help check submit-result' \
    'quorvix help event' \
    'quorvix help event watch' \
    'quorvix help generate-manpage' \
    'quorvix help generate-shell-completion'
set -g __fish_quorvix_valued \
    'quorvix --config-dir' \
    'quorvix -i' \
    'quorvix --instance' \
    'quorvix --output' \
    'quorvix --password-timeout' \
    'quorvix --timeout' \
    'quorvix --connect-timeout' \
    'quorvix instance --config-dir' \
    'quorvix instance -i' \
    'quorvix instance --instance' \
    'quorvix instance --output' \
    'quorvix instance --password-timeout' \
    'quorvix instance --timeout' \
    'quorvix instance --connect-timeout' \
    'quorvix instance list --config-dir' \
    'quorvix instance list -i' \
    'quorvix instance list --instance' \
    'quorvix instance list --output' \
    'quorvix instance list --password-timeout' \
    'quorvix instance list --timeout' \
    'quorvix instance list --connect-timeout' \
    'quorvix instance master-of --config-dir' \
    'quorvix instance master-of -i' \
    'quorvix instance master-of --instance' \
    'quorvix instance master-of --output' \
    'quorvix instance master-of --password-timeout' \
    'quorvix instance master-of --timeout' \
    'quorvix instance master-of --connect-timeout' \
    'quorvix instance master-of --host' \
    'quorvix instance refresh-cache --config-dir' \
    'quorvix instance refresh-cache -i' \
    'quorvix instance refresh-cache --instance' \
    'quorvix instance refresh-cache --output' \
    'quorvix instance refresh-cache --password-timeout' \
    'quorvix instance refresh-cache --timeout' \
    'quorvix instance refresh-cache --connect-timeout' \
    'quorvix problem --config-dir' \
    'quorvix problem -i' \
    'quorvix problem --instance' \
    'quorvix problem --output' \
    'quorvix problem --password-timeout' \
    'quorvix problem --timeout' \
    'quorvix problem --connect-timeout' \
    'quorvix problem list --config-dir' \
    'quorvix problem list -i' \
    'quorvix problem list --instance' \
    'quorvix problem list --output' \
    'quorvix problem list --password-timeout' \
    'quorvix problem list --timeout' \
    'quorvix problem list --connect-timeout' \
    'quorvix problem list --host' \
    'quorvix problem list --service' \
    'quorvix problem list --state' \
    'quorvix problem list --acknowledged' \
    'quorvix problem list --in-downtime' \
    'quorvix service --config-dir' \
    'quorvix service -i' \
    'quorvix service --instance' \
    'quorvix service --output' \
    'quorvix service --password-timeout' \
    'quorvix service --timeout' \
    'quorvix service --connect-timeout' \
    'quorvix service list --config-dir' \
    'quorvix service list -i' \
    'quorvix service list --instance' \
    'quorvix service list --output' \
    'quorvix service list --password-timeout' \
    'quorvix service list --timeout' \
    'quorvix service list --connect-timeout' \
    'quorvix service list --host' \
    'quorvix service list --service' \
    'quorvix service list --group' \
    'quorvix service list --state' \
    'quorvix service show --config-dir' \
    'quorvix service show -i' \
    'quorvix service show --instance' \
    'quorvix service show --output' \
    'quorvix service show --password-timeout' \
    'quorvix service show --timeout' \
    'quorvix service show --connect-timeout' \
    'quorvix service show --host' \
    'quorvix service show --service' \
    'quorvix host --config-dir' \
    'quorvix host -i' \
    'quorvix host --instance' \
    'quorvix host --output' \
    'quorvix host --password-timeout' \
    'quorvix host --timeout' \
    'quorvix host --connect-timeout' \
    'quorvix host list --config-dir' \
    'quorvix host list -i' \
    'quorvix host list --instance' \
    'quorvix host list --output' \
    'quorvix host list --password-timeout' \
    'quorvix host list --timeout' \
    'quorvix host list --connect-timeout' \
    'quorvix host list --host' \
    'quorvix host list --group' \
    'quorvix host show --config-dir' \
    'quorvix host show -i' \
    'quorvix host show --instance' \
    'quorvix host show --output' \
    'quorvix host show --password-timeout' \
    'quorvix host show --timeout' \
    'quorvix host show --connect-timeout' \
    'quorvix host show --host' \
    'quorvix ack --config-dir' \
    'quorvix ack -i' \
    'quorvix ack --instance' \
    'quorvix ack --output' \
    'quorvix ack --password-timeout' \
    'quorvix ack --timeout' \
    'quorvix ack --connect-timeout' \
    'quorvix ack add --config-dir' \
    'quorvix ack add -i' \
    'quorvix ack add --instance' \
    'quorvix ack add --output' \
    'quorvix ack add --password-timeout' \
    'quorvix ack add --timeout' \
    'quorvix ack add --connect-timeout' \
    'quorvix ack add --host' \
    'quorvix ack add --service' \
    'quorvix ack add --comment' \
    'quorvix ack add --expiry' \
    'quorvix ack remove --config-dir' \
    'quorvix ack remove -i' \
    'quorvix ack remove --instance' \
    'quorvix ack remove --output' \
    'quorvix ack remove --password-timeout' \
    'quorvix ack remove --timeout' \
    'quorvix ack remove --connect-timeout' \
    'quorvix ack remove --host' \
    'quorvix ack remove --service' \
    'quorvix downtime --config-dir' \
    'quorvix downtime -i' \
    'quorvix downtime --instance' \
    'quorvix downtime --output' \
    'quorvix downtime --password-timeout' \
    'quorvix downtime --timeout' \
    'quorvix downtime --connect-timeout' \
    'quorvix downtime list --config-dir' \
    'quorvix downtime list -i' \
    'quorvix downtime list --instance' \
    'quorvix downtime list --output' \
    'quorvix downtime list --password-timeout' \
    'quorvix downtime list --timeout' \
    'quorvix downtime list --connect-timeout' \
    'quorvix downtime list --host' \
    'quorvix downtime list --service' \
    'quorvix downtime add --config-dir' \
    'quorvix downtime add -i' \
    'quorvix downtime add --instance' \
    'quorvix downtime add --output' \
    'quorvix downtime add --password-timeout' \
    'quorvix downtime add --timeout' \
    'quorvix downtime add --connect-timeout' \
    'quorvix downtime add --host' \
    'quorvix downtime add --service' \
    'quorvix downtime add --start' \
    'quorvix downtime add --end' \
    'quorvix downtime add --comment' \
    'quorvix downtime remove --config-dir' \
    'quorvix downtime remove -i' \
    'quorvix downtime remove --instance' \
    'quorvix downtime remove --output' \
    'quorvix downtime remove --password-timeout' \
    'quorvix downtime remove --timeout' \
    'quorvix downtime remove --connect-timeout' \
    'quorvix downtime remove --name' \
    'quorvix downtime remove --host' \
    'quorvix downtime remove --service' \
    'quorvix check --config-dir' \
    'quorvix check -i' \
    'quorvix check --instance' \
    'quorvix check --output' \
    'quorvix check --password-timeout' \
    'quorvix check --timeout' \
    'quorvix check --connect-timeout' \
    'quorvix check reschedule --config-dir' \
    'quorvix check reschedule -i' \
    'quorvix check reschedule --instance' \
    'quorvix check reschedule --output' \
    'quorvix check reschedule --password-timeout' \
    'quorvix check reschedule --timeout' \
    'quorvix check reschedule --connect-timeout' \
    'quorvix check reschedule --host' \
    'quorvix check reschedule --service' \
    'quorvix check submit-result --config-dir' \
    'quorvix check submit-result -i' \
    'quorvix check submit-result --instance' \
    'quorvix check submit-result --output' \
    'quorvix check submit-result --password-timeout' \
    'quorvix check submit-result --timeout' \
    'quorvix check submit-result --connect-timeout' \
    'quorvix check submit-result --host' \
    'quorvix check submit-result --service' \
    'quorvix check submit-result --exit-status' \
    'quorvix check submit-result --plugin-output' \
    'quorvix event --config-dir' \
    'quorvix event -i' \
    'quorvix event --instance' \
    'quorvix event --output' \
    'quorvix event --password-timeout' \
    'quorvix event --timeout' \
    'quorvix event --connect-timeout' \
    'quorvix event watch --config-dir' \
    'quorvix event watch -i' \
    'quorvix event watch --instance' \
    'quorvix event watch --output' \
    'quorvix event watch --password-timeout' \
    'quorvix event watch --timeout' \
    'quorvix event watch --connect-timeout' \
    'quorvix event watch --host' \
    'quorvix event watch --service' \
    'quorvix event watch --type' \
    'quorvix generate-manpage --config-dir' \
    'quorvix generate-manpage -i' \
    'quorvix generate-manpage --instance' \
    'quorvix generate-manpage --output' \
    'quorvix generate-manpage --password-timeout' \
    'quorvix generate-manpage --timeout' \
    'quorvix generate-manpage --connect-timeout' \
    'quorvix generate-manpage --output-dir' \
    'quorvix generate-shell-completion --config-dir' \
    'quorvix generate-shell-completion -i' \
    'quorvix generate-shell-completion --instance' \
    'quorvix generate-shell-completion --output' \
    'quorvix generate-shell-completion --password-timeout' \
    'quorvix generate-shell-completion --timeout' \
    'quorvix generate-shell-completion --connect-timeout' \
    'quorvix generate-shell-completion --output-file' \
    'quorvix generate-shell-completion --shell'

# Prints the command before the cursor, e.g. "quorvix problem list": subcommand names lead down the
# tree, option values are passed over.
function __fish_quorvix_command
    set -l tokens (commandline -opc)
    set -l command 'quorvix'
    set -l skip 0
    for token in $tokens[2..-1]
        if test $skip -eq 1
            set skip 0
        else if contains -- "$command $token" $__fish_quorvix_valued
            set skip 1
        else if string match -q -- '-*' $token
            continue
        else if contains -- "$command $token" $__fish_quorvix_commands
            set command "$command $token"
        end
    end
    echo $command
end

# True when the command before the cursor is $argv[1].
function __fish_quorvix_at
    test (__fish_quorvix_command) = "$argv[1]"
end

complete -c 'quorvix' -f

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -a 'instance' -d 'the configured Icinga instances and which one monitors a host'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -a 'problem' -d 'problems: hosts that are not up and services that are not OK'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -a 'service' -d 'services'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -a 'host' -d 'hosts'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -a 'ack' -d 'acknowledgements of problems'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -a 'downtime' -d 'downtimes'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -a 'check' -d 'checks: rescheduling and submitting results'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -a 'event' -d 'the live event stream (Icinga 2 has no history API; `service show` has the last state change)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -a 'generate-manpage' -d 'Generate man pages for all commands'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -a 'generate-shell-completion' -d 'Generate a shell completion script'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -a 'help' -d 'Print this message or the help of the given subcommand(s)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix\'' -s V -l 'version' -d 'Print version'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance\'' -a 'list' -d 'list the configured instances (without connecting)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance\'' -a 'master-of' -d 'show which instance monitors a host'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance\'' -a 'refresh-cache' -d 'rebuild the host cache from all reachable instances'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance\'' -a 'help' -d 'Print this message or the help of the given subcommand(s)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance list\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance list\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance list\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance list\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance list\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance list\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance list\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance master-of\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance master-of\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance master-of\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance master-of\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance master-of\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance master-of\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance master-of\'' -l 'host' -d 'the host name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance master-of\'' -l 'refresh' -d 'rebuild the host cache first'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance master-of\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance refresh-cache\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance refresh-cache\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance refresh-cache\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance refresh-cache\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance refresh-cache\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance refresh-cache\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance refresh-cache\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance help\'' -a 'list' -d 'list the configured instances (without connecting)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance help\'' -a 'master-of' -d 'show which instance monitors a host'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix instance help\'' -a 'refresh-cache' -d 'rebuild the host cache from all reachable instances'




complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem\'' -a 'list' -d 'list problems in a hard state (with `--soft` also soft ones)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem\'' -a 'help' -d 'Print this message or the help of the given subcommand(s)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'host' -d 'only problems of this host (`*` and `?` are wildcards)' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'service' -d 'only service problems of services with this name (`*` and `?` are wildcards)' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'state' -d 'only these states (repeatable)' -x -a '\'ok\'\\t\'service OK\' \'warning\'\\t\'service WARNING\' \'critical\'\\t\'service CRITICAL\' \'unknown\'\\t\'service UNKNOWN\' \'down\'\\t\'host DOWN\' \'unreachable\'\\t\'host UNREACHABLE\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'acknowledged' -d 'acknowledged problems' -x -a '\'yes\'\\t\'it must hold\' \'no\'\\t\'it must not hold\' \'any\'\\t\'it does not matter\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'in-downtime' -d 'problems in a downtime' -x -a '\'yes\'\\t\'it must hold\' \'no\'\\t\'it must not hold\' \'any\'\\t\'it does not matter\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'soft' -d 'also problems in a soft state (still being retried)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'include-down-hosts' -d 'also services of hosts that are down'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -l 'fail-if-any' -d 'exit with status 2 if there are problems'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem list\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix problem help\'' -a 'list' -d 'list problems in a hard state (with `--soft` also soft ones)'


complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service\'' -a 'list' -d 'list services in any state'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service\'' -a 'show' -d 'show a service with its full check output, times and custom vars'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service\'' -a 'help' -d 'Print this message or the help of the given subcommand(s)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service list\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service list\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service list\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service list\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service list\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service list\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service list\'' -l 'host' -d 'only services of this host (`*` and `?` are wildcards)' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service list\'' -l 'service' -d 'only services with this name (`*` and `?` are wildcards)' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service list\'' -l 'group' -d 'only services in this service group' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service list\'' -l 'state' -d 'only these states (repeatable)' -x -a '\'ok\'\\t\'service OK\' \'warning\'\\t\'service WARNING\' \'critical\'\\t\'service CRITICAL\' \'unknown\'\\t\'service UNKNOWN\' \'down\'\\t\'host DOWN\' \'unreachable\'\\t\'host UNREACHABLE\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service list\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service show\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service show\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service show\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service show\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service show\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service show\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service show\'' -l 'host' -d 'the host name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service show\'' -l 'service' -d 'the service name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service show\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service help\'' -a 'list' -d 'list services in any state'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix service help\'' -a 'show' -d 'show a service with its full check output, times and custom vars'



complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host\'' -a 'list' -d 'list hosts in any state'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host\'' -a 'show' -d 'show a host with its full check output, times and custom vars'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host\'' -a 'help' -d 'Print this message or the help of the given subcommand(s)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host list\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host list\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host list\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host list\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host list\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host list\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host list\'' -l 'host' -d 'only hosts with this name (`*` and `?` are wildcards)' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host list\'' -l 'group' -d 'only hosts in this host group' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host list\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host show\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host show\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host show\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host show\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host show\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host show\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host show\'' -l 'host' -d 'the host name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host show\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host help\'' -a 'list' -d 'list hosts in any state'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix host help\'' -a 'show' -d 'show a host with its full check output, times and custom vars'



complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack\'' -a 'add' -d 'acknowledge a service problem, or without `--service` all unacknowledged problems of a host (the host and its services)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack\'' -a 'remove' -d 'remove the acknowledgement of a service problem, or without `--service` of a host and all its services'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack\'' -a 'help' -d 'Print this message or the help of the given subcommand(s)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -l 'host' -d 'the host name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -l 'service' -d 'the service name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -l 'comment' -d 'the acknowledgement comment' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -l 'expiry' -d 'when the acknowledgement expires: `next-workday`, `next-week` (07:45 local time), a duration (`2h`, `1d`) or a time (`2026-11-26 08:00`); without it it never expires' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -l 'sticky' -d 'keep the acknowledgement until the problem fully recovers, not just until the state changes'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -l 'notify' -d 'send an acknowledgement notification'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -l 'persistent' -d 'keep the comment after the acknowledgement ends'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack add\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack remove\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack remove\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack remove\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack remove\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack remove\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack remove\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack remove\'' -l 'host' -d 'the host name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack remove\'' -l 'service' -d 'the service name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack remove\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack help\'' -a 'add' -d 'acknowledge a service problem, or without `--service` all unacknowledged problems of a host (the host and its services)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix ack help\'' -a 'remove' -d 'remove the acknowledgement of a service problem, or without `--service` of a host and all its services'



complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime\'' -a 'list' -d 'list downtimes'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime\'' -a 'add' -d 'schedule a fixed downtime for a service, or a host (with `--all-services` also all its services)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime\'' -a 'remove' -d 'remove downtimes: one by name, all of a service, or all of a host (with `--all-services` also those of its services)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime\'' -a 'help' -d 'Print this message or the help of the given subcommand(s)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime list\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime list\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime list\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime list\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime list\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime list\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime list\'' -l 'host' -d 'only downtimes of this host (`*` and `?` are wildcards)' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime list\'' -l 'service' -d 'only downtimes of this service (`*` and `?` are wildcards)' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime list\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -l 'host' -d 'the host name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -l 'service' -d 'the service name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -l 'all-services' -d 'also schedule downtimes for all services of the host'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -l 'child-hosts' -d 'also schedule downtimes for the child hosts (e.g. VMs and containers of the host)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -l 'start' -d 'when it starts: `now` (default), a duration from now or a time' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -l 'end' -d 'when it ends: a duration from the start (`2h`) or a time' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -l 'comment' -d 'the downtime comment' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime add\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime remove\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime remove\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime remove\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime remove\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime remove\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime remove\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime remove\'' -l 'name' -d 'the downtime name, as `downtime list` shows it' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime remove\'' -l 'host' -d 'the host name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime remove\'' -l 'service' -d 'the service name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime remove\'' -l 'all-services' -d 'also remove the downtimes of all services of the host'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime remove\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime help\'' -a 'list' -d 'list downtimes'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime help\'' -a 'add' -d 'schedule a fixed downtime for a service, or a host (with `--all-services` also all its services)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix downtime help\'' -a 'remove' -d 'remove downtimes: one by name, all of a service, or all of a host (with `--all-services` also those of its services)'




complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check\'' -a 'reschedule' -d 'reschedule active checks to run now; passive checks are refused, since a reschedule replaces their submitted result'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check\'' -a 'submit-result' -d 'submit a passive check result'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check\'' -a 'help' -d 'Print this message or the help of the given subcommand(s)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -l 'host' -d 'the host name; without `--service` its host check' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -l 'service' -d 'the service name (`*` and `?` are wildcards)' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -l 'all-services' -d 'all active services of the host'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -l 'all-hosts' -d 'the service on all hosts that have it (passive ones skipped)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -l 'non-ok' -d 'only services in a non-OK state'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -l 'quiet-fail' -d 'always exit with status 0 (for hooks that must not fail), errors are still printed'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check reschedule\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check submit-result\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check submit-result\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check submit-result\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check submit-result\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check submit-result\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check submit-result\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check submit-result\'' -l 'host' -d 'the host name' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check submit-result\'' -l 'service' -d 'the service name; without it the result is for the host check' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check submit-result\'' -l 'exit-status' -d 'the exit status: for services 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN; for hosts 0 UP, 1 DOWN' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check submit-result\'' -l 'plugin-output' -d 'the plugin output; Icinga shows the first line as the summary and the rest as the long output' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check submit-result\'' -l 'quiet-fail' -d 'always exit with status 0 (for hooks that must not fail), errors are still printed'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check submit-result\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check help\'' -a 'reschedule' -d 'reschedule active checks to run now; passive checks are refused, since a reschedule replaces their submitted result'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix check help\'' -a 'submit-result' -d 'submit a passive check result'



complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event\'' -a 'watch' -d 'print events from the live event stream until interrupted'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event\'' -a 'help' -d 'Print this message or the help of the given subcommand(s)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event watch\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event watch\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event watch\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event watch\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event watch\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event watch\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event watch\'' -l 'host' -d 'only events of this host' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event watch\'' -l 'service' -d 'only events of this service' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event watch\'' -l 'type' -d 'event types (repeatable); defaults to state changes, acknowledgements and downtimes' -x -a '\'check-result\'\\t\'every check result\' \'state-change\'\\t\'state changes\' \'notification\'\\t\'notifications\' \'acknowledgement-set\'\\t\'acknowledgements set\' \'acknowledgement-cleared\'\\t\'acknowledgements removed\' \'comment-added\'\\t\'comments added\' \'comment-removed\'\\t\'comments removed\' \'downtime-added\'\\t\'downtimes added\' \'downtime-removed\'\\t\'downtimes removed\' \'downtime-started\'\\t\'downtimes started\' \'downtime-triggered\'\\t\'downtimes triggered\' \'flapping\'\\t\'flapping started or ended\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event watch\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix event help\'' -a 'watch' -d 'print events from the live event stream until interrupted'


complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-manpage\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-manpage\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-manpage\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-manpage\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-manpage\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-manpage\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-manpage\'' -l 'output-dir' -d 'directory to write the generated man pages into' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-manpage\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-shell-completion\'' -l 'config-dir' -d 'directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`' -x -a '(__fish_complete_directories (commandline -ct))'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-shell-completion\'' -s i -l 'instance' -d 'the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-shell-completion\'' -l 'output' -d 'output format' -x -a '\'human\'\\t\'tables and key/value blocks for the terminal\' \'json\'\\t\'pretty-printed JSON for scripting\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-shell-completion\'' -l 'password-timeout' -d 'how long a password command may take, e.g. while waiting for a pinentry prompt' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-shell-completion\'' -l 'timeout' -d 'how long a whole API request may take; does not apply to `event watch`' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-shell-completion\'' -l 'connect-timeout' -d 'how long connecting to the Icinga API may take' -x
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-shell-completion\'' -l 'output-file' -d 'target file for the completion script' -r -F
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-shell-completion\'' -l 'shell' -d 'which shell' -x -a '\'bash\' \'elvish\' \'fish\' \'powershell\' \'zsh\''
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix generate-shell-completion\'' -s h -l 'help' -d 'Print help (see more with \'--help\')'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help\'' -a 'instance' -d 'the configured Icinga instances and which one monitors a host'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help\'' -a 'problem' -d 'problems: hosts that are not up and services that are not OK'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help\'' -a 'service' -d 'services'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help\'' -a 'host' -d 'hosts'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help\'' -a 'ack' -d 'acknowledgements of problems'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help\'' -a 'downtime' -d 'downtimes'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help\'' -a 'check' -d 'checks: rescheduling and submitting results'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help\'' -a 'event' -d 'the live event stream (Icinga 2 has no history API; `service show` has the last state change)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help\'' -a 'generate-manpage' -d 'Generate man pages for all commands'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help\'' -a 'generate-shell-completion' -d 'Generate a shell completion script'

complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help instance\'' -a 'list' -d 'list the configured instances (without connecting)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help instance\'' -a 'master-of' -d 'show which instance monitors a host'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help instance\'' -a 'refresh-cache' -d 'rebuild the host cache from all reachable instances'




complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help problem\'' -a 'list' -d 'list problems in a hard state (with `--soft` also soft ones)'


complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help service\'' -a 'list' -d 'list services in any state'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help service\'' -a 'show' -d 'show a service with its full check output, times and custom vars'



complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help host\'' -a 'list' -d 'list hosts in any state'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help host\'' -a 'show' -d 'show a host with its full check output, times and custom vars'



complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help ack\'' -a 'add' -d 'acknowledge a service problem, or without `--service` all unacknowledged problems of a host (the host and its services)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help ack\'' -a 'remove' -d 'remove the acknowledgement of a service problem, or without `--service` of a host and all its services'



complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help downtime\'' -a 'list' -d 'list downtimes'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help downtime\'' -a 'add' -d 'schedule a fixed downtime for a service, or a host (with `--all-services` also all its services)'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help downtime\'' -a 'remove' -d 'remove downtimes: one by name, all of a service, or all of a host (with `--all-services` also those of its services)'




complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help check\'' -a 'reschedule' -d 'reschedule active checks to run now; passive checks are refused, since a reschedule replaces their submitted result'
complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help check\'' -a 'submit-result' -d 'submit a passive check result'



complete -c 'quorvix' -n '__fish_quorvix_at \'quorvix help event\'' -a 'watch' -d 'print events from the live event stream until interrupted'



