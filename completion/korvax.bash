# bash completion for korvax: the commands, the options of each, directories
# after --dir, and the record's field names (FIELD=) after `korvax set N`.
# Installed as share/bash-completion/completions/korvax, where bash-completion
# loads it the first time korvax is completed.

_korvax()
{
    local cur prev words cword
    _init_completion -n = || return

    # The command, if one was typed already, and how many arguments follow it.
    local command="" arguments=0 i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --dir | --limit) ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    case ${words[i]} in
                        check | repair | list | show | set | history | undo) command=${words[i]} ;;
                    esac
                else
                    ((arguments++))
                fi
                ;;
        esac
    done

    case $prev in
        --dir)
            _filedir -d
            return
            ;;
        --limit) return ;;
    esac

    local options
    case $command in
        check) options="--dir --json -q --quiet --help" ;;
        repair) options="--dir --all --help" ;;
        list | show) options="--dir --json --help" ;;
        set) options="--dir --fields -v --verbose --help" ;;
        history) options="--dir --limit --json --help" ;;
        undo) options="--dir --help" ;;
        *) options="--dir --help --version /DEBUG" ;;
    esac

    if [[ $cur == -* || ($cur == /* && -z $command) ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "check repair list show set history undo" -- "$cur"))
    elif [[ $command == set && $arguments -ge 1 ]]; then
        # The field names as this korvax knows them: the first column of its
        # table of fields.
        local fields
        fields=$("${words[0]}" set --fields 2>/dev/null | awk 'NR > 1 { print $1 "=" }')
        COMPREPLY=($(compgen -W "$fields" -- "$cur"))
        # Outside a completion (a test that calls this) compopt has nothing to set.
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace 2>/dev/null
    fi
} &&
    complete -F _korvax korvax
