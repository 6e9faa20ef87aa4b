# Completes one command line in a real interactive zsh on a pseudo-terminal and prints the candidates, one per
# line ("candidate -- description" where zsh shows one), then "DONE".
# Usage: zsh -f zsh_complete.zsh FPATH_DIR 'command line'
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "fpath=(${(q)1} \$fpath)"
zpty -w z 'autoload -U compinit && compinit -u -D'
zpty -w z 'PROMPT= RPROMPT='
zpty -w z 'zstyle ":completion:*" list-grouped false; zstyle ":completion:*" insert-tab false'
# Every candidate passes through compadd: print it, and add it as well so that completion functions see their
# matches and try no fallbacks (the finish hook keeps zsh from inserting anything). The markers are split in
# the source so that the echo of these lines never looks like output.
zpty -w z 'compadd () {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return $?; fi
  typeset -a __hits __dscr __tmp
  if (( $@[(I)-d] )); then
    __tmp=${@[$[${@[(i)-d]}+1]]}
    if [[ $__tmp == \(* ]]; then eval "__dscr=$__tmp"; else __dscr=( "${(@P)__tmp}" ); fi
  fi
  builtin compadd -A __hits -D __dscr "$@"
  builtin compadd "$@"
  local i
  for i in {1..$#__hits}; do
    print -r -- "H""IT:$__hits[$i]${__dscr[$i]:+ -- $__dscr[$i]}"
  done
}'
zpty -w z 'finish () { print -r -- "DO""NE"; compstate[insert]=""; compstate[list]="" }'
zpty -w z 'zstyle ":completion:*" completer _complete; comppostfuncs=(finish)'
zpty -n -w z "$2"$'\t'
while zpty -r z line; do
  line=${line//$'\r'/}
  if [[ $line == *DONE* ]]; then
    print DONE
    break
  fi
  [[ $line == *HIT:* ]] && print -r -- "${line#*HIT:}"
done
zpty -d z
