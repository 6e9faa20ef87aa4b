#compdef quorvix

# zsh completion for quorvix

_quorvix() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' \
        '(-V --version)-V[Print version]' \
        '(-V --version)--version[Print version]' \
        ': :_quorvix_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix-$words[1]:"
        case $words[1] in
            (instance) _quorvix__instance && ret=0 ;;
            (problem) _quorvix__problem && ret=0 ;;
            (service) _quorvix__service && ret=0 ;;
            (host) _quorvix__host && ret=0 ;;
            (ack) _quorvix__ack && ret=0 ;;
            (downtime) _quorvix__downtime && ret=0 ;;
            (check) _quorvix__check && ret=0 ;;
            (event) _quorvix__event && ret=0 ;;
            (generate-manpage) _quorvix__generate_manpage && ret=0 ;;
            (generate-shell-completion) _quorvix__generate_shell_completion && ret=0 ;;
            (help) _quorvix__help && ret=0 ;;
        esac
    fi
    return ret
}

(( $+functions[_quorvix_commands] )) ||
_quorvix_commands() {
    local commands
    commands=(
        'instance:the configured Icinga instances and which one monitors a host'
        'problem:problems: hosts that are not up and services that are not OK'
        'service:services'
        'host:hosts'
        'ack:acknowledgements of problems'
        'downtime:downtimes'
        'check:checks: rescheduling and submitting results'
        'event:the live event stream (Icinga 2 has no history API; `service show` has the last state change)'
        'generate-manpage:Generate man pages for all commands'
        'generate-shell-completion:Generate a shell completion script'
        'help:Print this message or the help of the given subcommand(s)'
    )
    _describe -t commands 'quorvix commands' commands "$@"
}

(( $+functions[_quorvix__instance] )) ||
_quorvix__instance() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' \
        ': :_quorvix__instance_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_instance-$words[1]:"
        case $words[1] in
            (list) _quorvix__instance__list && ret=0 ;;
            (master-of) _quorvix__instance__master_of && ret=0 ;;
            (refresh-cache) _quorvix__instance__refresh_cache && ret=0 ;;
            (help) _quorvix__instance__help && ret=0 ;;
        esac
    fi
    return ret
}

(( $+functions[_quorvix__instance_commands] )) ||
_quorvix__instance_commands() {
    local commands
    commands=(
        'list:list the configured instances (without connecting)'
        'master-of:show which instance monitors a host'
        'refresh-cache:rebuild the host cache from all reachable instances'
        'help:Print this message or the help of the given subcommand(s)'
    )
    _describe -t commands 'quorvix instance commands' commands "$@"
}

(( $+functions[_quorvix__instance__list] )) ||
_quorvix__instance__list() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__instance__master_of] )) ||
_quorvix__instance__master_of() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--host=[the host name]:HOST: ' \
        '--refresh[rebuild the host cache first]' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__instance__refresh_cache] )) ||
_quorvix__instance__refresh_cache() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__instance__help] )) ||
_quorvix__instance__help() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__instance__help_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_instance_help-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__instance__help_commands] )) ||
_quorvix__instance__help_commands() {
    local commands
    commands=(
        'list:list the configured instances (without connecting)'
        'master-of:show which instance monitors a host'
        'refresh-cache:rebuild the host cache from all reachable instances'
    )
    _describe -t commands 'quorvix instance help commands' commands "$@"
}

(( $+functions[_quorvix__problem] )) ||
_quorvix__problem() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' \
        ': :_quorvix__problem_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_problem-$words[1]:"
        case $words[1] in
            (list) _quorvix__problem__list && ret=0 ;;
            (help) _quorvix__problem__help && ret=0 ;;
        esac
    fi
    return ret
}

(( $+functions[_quorvix__problem_commands] )) ||
_quorvix__problem_commands() {
    local commands
    commands=(
        'list:list problems in a hard state (with `--soft` also soft ones)'
        'help:Print this message or the help of the given subcommand(s)'
    )
    _describe -t commands 'quorvix problem commands' commands "$@"
}

(( $+functions[_quorvix__problem__list] )) ||
_quorvix__problem__list() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--host=[only problems of this host (`*` and `?` are wildcards)]:HOST: ' \
        '--service=[only service problems of services with this name (`*` and `?` are wildcards)]:SERVICE: ' \
        '*--state=[only these states (repeatable)]:STATE:((ok\:"service OK" warning\:"service WARNING" critical\:"service CRITICAL" unknown\:"service UNKNOWN" down\:"host DOWN" unreachable\:"host UNREACHABLE"))' \
        '--acknowledged=[acknowledged problems]:ACKNOWLEDGED:((yes\:"it must hold" no\:"it must not hold" any\:"it does not matter"))' \
        '--in-downtime=[problems in a downtime]:IN_DOWNTIME:((yes\:"it must hold" no\:"it must not hold" any\:"it does not matter"))' \
        '--soft[also problems in a soft state (still being retried)]' \
        '--include-down-hosts[also services of hosts that are down]' \
        '--fail-if-any[exit with status 2 if there are problems]' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__problem__help] )) ||
_quorvix__problem__help() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__problem__help_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_problem_help-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__problem__help_commands] )) ||
_quorvix__problem__help_commands() {
    local commands
    commands=(
        'list:list problems in a hard state (with `--soft` also soft ones)'
    )
    _describe -t commands 'quorvix problem help commands' commands "$@"
}

(( $+functions[_quorvix__service] )) ||
_quorvix__service() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' \
        ': :_quorvix__service_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_service-$words[1]:"
        case $words[1] in
            (list) _quorvix__service__list && ret=0 ;;
            (show) _quorvix__service__show && ret=0 ;;
            (help) _quorvix__service__help && ret=0 ;;
        esac
    fi
    return ret
}

(( $+functions[_quorvix__service_commands] )) ||
_quorvix__service_commands() {
    local commands
    commands=(
        'list:list services in any state'
        'show:show a service with its full check output, times and custom vars'
        'help:Print this message or the help of the given subcommand(s)'
    )
    _describe -t commands 'quorvix service commands' commands "$@"
}

(( $+functions[_quorvix__service__list] )) ||
_quorvix__service__list() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--host=[only services of this host (`*` and `?` are wildcards)]:HOST: ' \
        '--service=[only services with this name (`*` and `?` are wildcards)]:SERVICE: ' \
        '--group=[only services in this service group]:GROUP: ' \
        '*--state=[only these states (repeatable)]:STATE:((ok\:"service OK" warning\:"service WARNING" critical\:"service CRITICAL" unknown\:"service UNKNOWN" down\:"host DOWN" unreachable\:"host UNREACHABLE"))' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__service__show] )) ||
_quorvix__service__show() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--host=[the host name]:HOST: ' \
        '--service=[the service name]:SERVICE: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__service__help] )) ||
_quorvix__service__help() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__service__help_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_service_help-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__service__help_commands] )) ||
_quorvix__service__help_commands() {
    local commands
    commands=(
        'list:list services in any state'
        'show:show a service with its full check output, times and custom vars'
    )
    _describe -t commands 'quorvix service help commands' commands "$@"
}

(( $+functions[_quorvix__host] )) ||
_quorvix__host() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' \
        ': :_quorvix__host_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_host-$words[1]:"
        case $words[1] in
            (list) _quorvix__host__list && ret=0 ;;
            (show) _quorvix__host__show && ret=0 ;;
            (help) _quorvix__host__help && ret=0 ;;
        esac
    fi
    return ret
}

(( $+functions[_quorvix__host_commands] )) ||
_quorvix__host_commands() {
    local commands
    commands=(
        'list:list hosts in any state'
        'show:show a host with its full check output, times and custom vars'
        'help:Print this message or the help of the given subcommand(s)'
    )
    _describe -t commands 'quorvix host commands' commands "$@"
}

(( $+functions[_quorvix__host__list] )) ||
_quorvix__host__list() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--host=[only hosts with this name (`*` and `?` are wildcards)]:HOST: ' \
        '--group=[only hosts in this host group]:GROUP: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__host__show] )) ||
_quorvix__host__show() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--host=[the host name]:HOST: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__host__help] )) ||
_quorvix__host__help() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__host__help_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_host_help-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__host__help_commands] )) ||
_quorvix__host__help_commands() {
    local commands
    commands=(
        'list:list hosts in any state'
        'show:show a host with its full check output, times and custom vars'
    )
    _describe -t commands 'quorvix host help commands' commands "$@"
}

(( $+functions[_quorvix__ack] )) ||
_quorvix__ack() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' \
        ': :_quorvix__ack_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_ack-$words[1]:"
        case $words[1] in
            (add) _quorvix__ack__add && ret=0 ;;
            (remove) _quorvix__ack__remove && ret=0 ;;
            (help) _quorvix__ack__help && ret=0 ;;
        esac
    fi
    return ret
}

(( $+functions[_quorvix__ack_commands] )) ||
_quorvix__ack_commands() {
    local commands
    commands=(
        'add:acknowledge a service problem, or without `--service` all unacknowledged problems of a host (the host and its services)'
        'remove:remove the acknowledgement of a service problem, or without `--service` of a host and all its services'
        'help:Print this message or the help of the given subcommand(s)'
    )
    _describe -t commands 'quorvix ack commands' commands "$@"
}

(( $+functions[_quorvix__ack__add] )) ||
_quorvix__ack__add() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--host=[the host name]:HOST: ' \
        '--service=[the service name]:SERVICE: ' \
        '--comment=[the acknowledgement comment]:COMMENT: ' \
        '--expiry=[when the acknowledgement expires\: `next-workday`, `next-week` (07\:45 local time), a duration (`2h`, `1d`) or a time (`2026-11-26 08\:00`); without it it never expires]:EXPIRY: ' \
        '--sticky[keep the acknowledgement until the problem fully recovers, not just until the state changes]' \
        '--notify[send an acknowledgement notification]' \
        '--persistent[keep the comment after the acknowledgement ends]' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__ack__remove] )) ||
_quorvix__ack__remove() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--host=[the host name]:HOST: ' \
        '--service=[the service name]:SERVICE: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__ack__help] )) ||
_quorvix__ack__help() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__ack__help_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_ack_help-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__ack__help_commands] )) ||
_quorvix__ack__help_commands() {
    local commands
    commands=(
        'add:acknowledge a service problem, or without `--service` all unacknowledged problems of a host (the host and its services)'
        'remove:remove the acknowledgement of a service problem, or without `--service` of a host and all its services'
    )
    _describe -t commands 'quorvix ack help commands' commands "$@"
}

(( $+functions[_quorvix__downtime] )) ||
_quorvix__downtime() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' \
        ': :_quorvix__downtime_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_downtime-$words[1]:"
        case $words[1] in
            (list) _quorvix__downtime__list && ret=0 ;;
            (add) _quorvix__downtime__add && ret=0 ;;
            (remove) _quorvix__downtime__remove && ret=0 ;;
            (help) _quorvix__downtime__help && ret=0 ;;
        esac
    fi
    return ret
}

(( $+functions[_quorvix__downtime_commands] )) ||
_quorvix__downtime_commands() {
    local commands
    commands=(
        'list:list downtimes'
        'add:schedule a fixed downtime for a service, or a host (with `--all-services` also all its services)'
        'remove:remove downtimes: one by name, all of a service, or all of a host (with `--all-services` also those of its services)'
        'help:Print this message or the help of the given subcommand(s)'
    )
    _describe -t commands 'quorvix downtime commands' commands "$@"
}

(( $+functions[_quorvix__downtime__list] )) ||
_quorvix__downtime__list() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--host=[only downtimes of this host (`*` and `?` are wildcards)]:HOST: ' \
        '--service=[only downtimes of this service (`*` and `?` are wildcards)]:SERVICE: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__downtime__add] )) ||
_quorvix__downtime__add() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--host=[the host name]:HOST: ' \
        '(--service --all-services)--service=[the service name]:SERVICE: ' \
        '(--all-services --service)--all-services[also schedule downtimes for all services of the host]' \
        '--child-hosts[also schedule downtimes for the child hosts (e.g. VMs and containers of the host)]' \
        '--start=[when it starts\: `now` (default), a duration from now or a time]:START: ' \
        '--end=[when it ends\: a duration from the start (`2h`) or a time]:END: ' \
        '--comment=[the downtime comment]:COMMENT: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__downtime__remove] )) ||
_quorvix__downtime__remove() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(--name --host --service --all-services)--name=[the downtime name, as `downtime list` shows it]:NAME: ' \
        '(--host --name)--host=[the host name]:HOST: ' \
        '(--service --all-services --name)--service=[the service name]:SERVICE: ' \
        '(--all-services --name --service)--all-services[also remove the downtimes of all services of the host]' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__downtime__help] )) ||
_quorvix__downtime__help() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__downtime__help_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_downtime_help-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__downtime__help_commands] )) ||
_quorvix__downtime__help_commands() {
    local commands
    commands=(
        'list:list downtimes'
        'add:schedule a fixed downtime for a service, or a host (with `--all-services` also all its services)'
        'remove:remove downtimes: one by name, all of a service, or all of a host (with `--all-services` also those of its services)'
    )
    _describe -t commands 'quorvix downtime help commands' commands "$@"
}

(( $+functions[_quorvix__check] )) ||
_quorvix__check() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' \
        ': :_quorvix__check_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_check-$words[1]:"
        case $words[1] in
            (reschedule) _quorvix__check__reschedule && ret=0 ;;
            (submit-result) _quorvix__check__submit_result && ret=0 ;;
            (help) _quorvix__check__help && ret=0 ;;
        esac
    fi
    return ret
}

(( $+functions[_quorvix__check_commands] )) ||
_quorvix__check_commands() {
    local commands
    commands=(
        'reschedule:reschedule active checks to run now; passive checks are refused, since a reschedule replaces their submitted result'
        'submit-result:submit a passive check result'
        'help:Print this message or the help of the given subcommand(s)'
    )
    _describe -t commands 'quorvix check commands' commands "$@"
}

(( $+functions[_quorvix__check__reschedule] )) ||
_quorvix__check__reschedule() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(--host --all-hosts)--host=[the host name; without `--service` its host check]:HOST: ' \
        '(--service --all-services)--service=[the service name (`*` and `?` are wildcards)]:SERVICE: ' \
        '(--all-services --service)--all-services[all active services of the host]' \
        '(--all-hosts --host)--all-hosts[the service on all hosts that have it (passive ones skipped)]' \
        '--non-ok[only services in a non-OK state]' \
        '--quiet-fail[always exit with status 0 (for hooks that must not fail), errors are still printed]' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__check__submit_result] )) ||
_quorvix__check__submit_result() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--host=[the host name]:HOST: ' \
        '--service=[the service name; without it the result is for the host check]:SERVICE: ' \
        '--exit-status=[the exit status\: for services 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN; for hosts 0 UP, 1 DOWN]:EXIT_STATUS: ' \
        '--plugin-output=[the plugin output; Icinga shows the first line as the summary and the rest as the long output]:PLUGIN_OUTPUT: ' \
        '--quiet-fail[always exit with status 0 (for hooks that must not fail), errors are still printed]' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__check__help] )) ||
_quorvix__check__help() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__check__help_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_check_help-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__check__help_commands] )) ||
_quorvix__check__help_commands() {
    local commands
    commands=(
        'reschedule:reschedule active checks to run now; passive checks are refused, since a reschedule replaces their submitted result'
        'submit-result:submit a passive check result'
    )
    _describe -t commands 'quorvix check help commands' commands "$@"
}

(( $+functions[_quorvix__event] )) ||
_quorvix__event() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' \
        ': :_quorvix__event_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_event-$words[1]:"
        case $words[1] in
            (watch) _quorvix__event__watch && ret=0 ;;
            (help) _quorvix__event__help && ret=0 ;;
        esac
    fi
    return ret
}

(( $+functions[_quorvix__event_commands] )) ||
_quorvix__event_commands() {
    local commands
    commands=(
        'watch:print events from the live event stream until interrupted'
        'help:Print this message or the help of the given subcommand(s)'
    )
    _describe -t commands 'quorvix event commands' commands "$@"
}

(( $+functions[_quorvix__event__watch] )) ||
_quorvix__event__watch() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--host=[only events of this host]:HOST: ' \
        '--service=[only events of this service]:SERVICE: ' \
        '*--type=[event types (repeatable); defaults to state changes, acknowledgements and downtimes]:TYPES:((check-result\:"every check result" state-change\:"state changes" notification\:"notifications" acknowledgement-set\:"acknowledgements set" acknowledgement-cleared\:"acknowledgements removed" comment-added\:"comments added" comment-removed\:"comments removed" downtime-added\:"downtimes added" downtime-removed\:"downtimes removed" downtime-started\:"downtimes started" downtime-triggered\:"downtimes triggered" flapping\:"flapping started or ended"))' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__event__help] )) ||
_quorvix__event__help() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__event__help_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_event_help-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__event__help_commands] )) ||
_quorvix__event__help_commands() {
    local commands
    commands=(
        'watch:print events from the live event stream until interrupted'
    )
    _describe -t commands 'quorvix event help commands' commands "$@"
}

(( $+functions[_quorvix__generate_manpage] )) ||
_quorvix__generate_manpage() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--output-dir=[directory to write the generated man pages into]:OUTPUT_DIR:_files -/' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__generate_shell_completion] )) ||
_quorvix__generate_shell_completion() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        '--config-dir=[directory of the shared Icinga instance config files (one `<master>.toml` each); defaults to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`]:CONFIG_DIR:_files -/' \
        '(-i --instance)-i+[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '(-i --instance)--instance=[the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, `vrek`); without it commands with `--host` use the instance monitoring that host and other commands use all instances]:INSTANCE: ' \
        '--output=[output format]:OUTPUT:((human\:"tables and key/value blocks for the terminal" json\:"pretty-printed JSON for scripting"))' \
        '--password-timeout=[how long a password command may take, e.g. while waiting for a pinentry prompt]:PASSWORD_TIMEOUT: ' \
        '--timeout=[how long a whole API request may take; does not apply to `event watch`]:TIMEOUT: ' \
        '--connect-timeout=[how long connecting to the Icinga API may take]:CONNECT_TIMEOUT: ' \
        '--output-file=[target file for the completion script]:OUTPUT_FILE:_files' \
        '--shell=[which shell]:SHELL:(bash elvish fish powershell zsh)' \
        '(-h --help)-h[Print help (see more with '\''--help'\'')]' \
        '(-h --help)--help[Print help (see more with '\''--help'\'')]' && ret=0
    return ret
}

(( $+functions[_quorvix__help] )) ||
_quorvix__help() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__help_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_help-$words[1]:"
        case $words[1] in
            (instance) _quorvix__help__instance && ret=0 ;;
            (problem) _quorvix__help__problem && ret=0 ;;
            (service) _quorvix__help__service && ret=0 ;;
            (host) _quorvix__help__host && ret=0 ;;
            (ack) _quorvix__help__ack && ret=0 ;;
            (downtime) _quorvix__help__downtime && ret=0 ;;
            (check) _quorvix__help__check && ret=0 ;;
            (event) _quorvix__help__event && ret=0 ;;
        esac
    fi
    return ret
}

(( $+functions[_quorvix__help_commands] )) ||
_quorvix__help_commands() {
    local commands
    commands=(
        'instance:the configured Icinga instances and which one monitors a host'
        'problem:problems: hosts that are not up and services that are not OK'
        'service:services'
        'host:hosts'
        'ack:acknowledgements of problems'
        'downtime:downtimes'
        'check:checks: rescheduling and submitting results'
        'event:the live event stream (Icinga 2 has no history API; `service show` has the last state change)'
        'generate-manpage:Generate man pages for all commands'
        'generate-shell-completion:Generate a shell completion script'
    )
    _describe -t commands 'quorvix help commands' commands "$@"
}

(( $+functions[_quorvix__help__instance] )) ||
_quorvix__help__instance() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__help__instance_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_help_instance-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__help__instance_commands] )) ||
_quorvix__help__instance_commands() {
    local commands
    commands=(
        'list:list the configured instances (without connecting)'
        'master-of:show which instance monitors a host'
        'refresh-cache:rebuild the host cache from all reachable instances'
    )
    _describe -t commands 'quorvix help instance commands' commands "$@"
}

(( $+functions[_quorvix__help__problem] )) ||
_quorvix__help__problem() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__help__problem_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_help_problem-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__help__problem_commands] )) ||
_quorvix__help__problem_commands() {
    local commands
    commands=(
        'list:list problems in a hard state (with `--soft` also soft ones)'
    )
    _describe -t commands 'quorvix help problem commands' commands "$@"
}

(( $+functions[_quorvix__help__service] )) ||
_quorvix__help__service() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__help__service_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_help_service-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__help__service_commands] )) ||
_quorvix__help__service_commands() {
    local commands
    commands=(
        'list:list services in any state'
        'show:show a service with its full check output, times and custom vars'
    )
    _describe -t commands 'quorvix help service commands' commands "$@"
}

(( $+functions[_quorvix__help__host] )) ||
_quorvix__help__host() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__help__host_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_help_host-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__help__host_commands] )) ||
_quorvix__help__host_commands() {
    local commands
    commands=(
        'list:list hosts in any state'
        'show:show a host with its full check output, times and custom vars'
    )
    _describe -t commands 'quorvix help host commands' commands "$@"
}

(( $+functions[_quorvix__help__ack] )) ||
_quorvix__help__ack() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__help__ack_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_help_ack-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__help__ack_commands] )) ||
_quorvix__help__ack_commands() {
    local commands
    commands=(
        'add:acknowledge a service problem, or without `--service` all unacknowledged problems of a host (the host and its services)'
        'remove:remove the acknowledgement of a service problem, or without `--service` of a host and all its services'
    )
    _describe -t commands 'quorvix help ack commands' commands "$@"
}

(( $+functions[_quorvix__help__downtime] )) ||
_quorvix__help__downtime() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__help__downtime_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_help_downtime-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__help__downtime_commands] )) ||
_quorvix__help__downtime_commands() {
    local commands
    commands=(
        'list:list downtimes'
        'add:schedule a fixed downtime for a service, or a host (with `--all-services` also all its services)'
        'remove:remove downtimes: one by name, all of a service, or all of a host (with `--all-services` also those of its services)'
    )
    _describe -t commands 'quorvix help downtime commands' commands "$@"
}

(( $+functions[_quorvix__help__check] )) ||
_quorvix__help__check() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__help__check_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_help_check-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__help__check_commands] )) ||
_quorvix__help__check_commands() {
    local commands
    commands=(
        'reschedule:reschedule active checks to run now; passive checks are refused, since a reschedule replaces their submitted result'
        'submit-result:submit a passive check result'
    )
    _describe -t commands 'quorvix help check commands' commands "$@"
}

(( $+functions[_quorvix__help__event] )) ||
_quorvix__help__event() {
    local curcontext="$curcontext" context state state_descr line ret=1
    typeset -A opt_args
    _arguments -C \
        ': :_quorvix__help__event_commands' \
        '*:: :->command' && ret=0
    if [[ $state == command ]]; then
        curcontext="${curcontext%:*:*}:quorvix_help_event-$words[1]:"
        case $words[1] in
        esac
    fi
    return ret
}

(( $+functions[_quorvix__help__event_commands] )) ||
_quorvix__help__event_commands() {
    local commands
    commands=(
        'watch:print events from the live event stream until interrupted'
    )
    _describe -t commands 'quorvix help event commands' commands "$@"
}

if [[ "$funcstack[1]" == '_quorvix' ]]; then
    '_quorvix' "$@"
else
    compdef '_quorvix' 'quorvix'
fi
