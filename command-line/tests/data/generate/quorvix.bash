# bash completion for quorvix

# Sets subs (the subcommand names), opts (the options) and valued (the options that take a value) of
# the command $1.
_quorvix_describe() {
    subs="" opts="" valued=""
    case "$1" in
        'quorvix')
            subs='instance problem service host ack downtime check event generate-manpage generate-shell-completion help'
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout -h --help -V --version'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout'
            ;;
        'quorvix instance')
            subs='list master-of refresh-cache help'
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout'
            ;;
        'quorvix instance list')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout'
            ;;
        'quorvix instance master-of')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --refresh -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host'
            ;;
        'quorvix instance refresh-cache')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout'
            ;;
        'quorvix instance help')
            subs='list master-of refresh-cache'
            ;;
        'quorvix problem')
            subs='list help'
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout'
            ;;
        'quorvix problem list')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --state --acknowledged --in-downtime --soft --include-down-hosts --fail-if-any -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --state --acknowledged --in-downtime'
            ;;
        'quorvix problem help')
            subs='list'
            ;;
        'quorvix service')
            subs='list show help'
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout'
            ;;
        'quorvix service list')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --group --state -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --group --state'
            ;;
        'quorvix service show')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service'
            ;;
        'quorvix service help')
            subs='list show'
            ;;
        'quorvix host')
            subs='list show help'
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout'
            ;;
        'quorvix host list')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --group -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --group'
            ;;
        'quorvix host show')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host'
            ;;
        'quorvix host help')
            subs='list show'
            ;;
        'quorvix ack')
            subs='add remove help'
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout'
            ;;
        'quorvix ack add')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --comment --expiry --sticky --notify --persistent -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --comment --expiry'
            ;;
        'quorvix ack remove')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service'
            ;;
        'quorvix ack help')
            subs='add remove'
            ;;
        'quorvix downtime')
            subs='list add remove help'
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout'
            ;;
        'quorvix downtime list')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service'
            ;;
        'quorvix downtime add')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --all-services --child-hosts --start --end --comment -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --start --end --comment'
            ;;
        'quorvix downtime remove')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --name --host --service --all-services -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --name --host --service'
            ;;
        'quorvix downtime help')
            subs='list add remove'
            ;;
        'quorvix check')
            subs='reschedule submit-result help'
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout'
            ;;
        'quorvix check reschedule')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --all-services --all-hosts --non-ok --quiet-fail -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service'
            ;;
        'quorvix check submit-result')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --exit-status --plugin-output --quiet-fail -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --exit-status --plugin-output'
            ;;
        'quorvix check help')
            subs='reschedule submit-result'
            ;;
        'quorvix event')
            subs='watch help'
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout'
            ;;
        'quorvix event watch')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --type -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --host --service --type'
            ;;
        'quorvix event help')
            subs='watch'
            ;;
        'quorvix generate-manpage')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --output-dir -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --output-dir'
            ;;
        'quorvix generate-shell-completion')
            opts='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --output-file --shell -h --help'
            valued='--config-dir -i --instance --output --password-timeout --timeout --connect-timeout --output-file --shell'
            ;;
        'quorvix help')
            subs='instance problem service host ack downtime check event generate-manpage generate-shell-completion'
            ;;
        'quorvix help instance')
            subs='list master-of refresh-cache'
            ;;
        'quorvix help problem')
            subs='list'
            ;;
        'quorvix help service')
            subs='list show'
            ;;
        'quorvix help host')
            subs='list show'
            ;;
        'quorvix help ack')
            subs='add remove'
            ;;
        'quorvix help downtime')
            subs='list add remove'
            ;;
        'quorvix help check')
            subs='reschedule submit-result'
            ;;
        'quorvix help event')
            subs='watch'
            ;;
    esac
}

# True when the word $2 is one of the words $1.
_quorvix_has() {
    [[ " $1 " == *" $2 "* ]]
}

_quorvix_reply_words() {
    local IFS=$' \t\n'
    COMPREPLY=($(compgen -W "$1" -- "${cur}"))
    COMPREPLY=("${COMPREPLY[@]/#/${prefix}}")
}

_quorvix_reply_paths() {
    local IFS=$'\n'
    COMPREPLY=($(compgen "$1" -- "${cur}"))
    COMPREPLY=("${COMPREPLY[@]/#/${prefix}}")
    compopt -o filenames 2>/dev/null
}

# Completes the value of the option $2 of the command $1; false when the option has no values to offer.
_quorvix_value() {
    case "$1|$2" in
        'quorvix problem list|--state')
            _quorvix_reply_words 'ok warning critical unknown down unreachable'
            ;;
        'quorvix problem list|--acknowledged')
            _quorvix_reply_words 'yes no any'
            ;;
        'quorvix problem list|--in-downtime')
            _quorvix_reply_words 'yes no any'
            ;;
        'quorvix service list|--state')
            _quorvix_reply_words 'ok warning critical unknown down unreachable'
            ;;
        'quorvix event watch|--type')
            _quorvix_reply_words 'check-result state-change notification acknowledgement-set acknowledgement-cleared comment-added comment-removed downtime-added downtime-removed downtime-started downtime-triggered flapping'
            ;;
        'quorvix generate-manpage|--output-dir')
            _quorvix_reply_paths -d
            ;;
        'quorvix generate-shell-completion|--output-file')
            _quorvix_reply_paths -f
            ;;
        'quorvix generate-shell-completion|--shell')
            _quorvix_reply_words 'bash elvish fish powershell zsh'
            ;;
        'quorvix|--config-dir'|'quorvix '*'|--config-dir')
            _quorvix_reply_paths -d
            ;;
        'quorvix|--output'|'quorvix '*'|--output')
            _quorvix_reply_words 'human json'
            ;;
        *)
            return 1
            ;;
    esac
}

_quorvix() {
    local cur="${COMP_WORDS[COMP_CWORD]}" prev="" prefix="" opt="" word subs opts valued i=1
    local cmd='quorvix'
    COMPREPLY=()

    # The command before the cursor: subcommand names lead down the tree, option values are passed over
    # (also when bash split "--option=value" at the "=").
    while ((i < COMP_CWORD)); do
        word="${COMP_WORDS[i]}"
        _quorvix_describe "${cmd}"
        if [[ "${word}" == -* ]]; then
            if _quorvix_has "${valued}" "${word}"; then
                i=$((i + 1))
                if [[ "${COMP_WORDS[i]}" == "=" ]]; then
                    i=$((i + 1))
                fi
            fi
        elif _quorvix_has "${subs}" "${word}"; then
            cmd="${cmd} ${word}"
        fi
        i=$((i + 1))
    done
    _quorvix_describe "${cmd}"

    # The option whose value is being completed: "--option value", "--option=value" or "--option = value".
    if ((COMP_CWORD > 1)); then
        prev="${COMP_WORDS[COMP_CWORD - 1]}"
    fi
    if [[ "${cur}" == "=" && "${prev}" == -* ]]; then
        opt="${prev}"
        cur=""
    elif ((COMP_CWORD > 2)) && [[ "${prev}" == "=" ]]; then
        opt="${COMP_WORDS[COMP_CWORD - 2]}"
    elif [[ "${cur}" == --*=* ]]; then
        opt="${cur%%=*}"
        prefix="${opt}="
        cur="${cur#*=}"
    elif [[ "${prev}" == -* ]]; then
        opt="${prev}"
    fi
    if [[ -n "${opt}" ]] && _quorvix_has "${valued}" "${opt}"; then
        _quorvix_value "${cmd}" "${opt}"
        return 0
    fi
    if [[ -n "${prefix}" ]]; then
        return 0
    fi

    if [[ "${cur}" == -* || -z "${subs}" ]]; then
        _quorvix_reply_words "${opts}"
    else
        _quorvix_reply_words "${subs}"
    fi
    return 0
}

complete -F _quorvix 'quorvix'
