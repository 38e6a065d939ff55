# bash completion for qoriven                              -*- shell-script -*-
# Installed as share/bash-completion/completions/qoriven, which
# bash-completion loads at the first Tab after the command's name.

_qoriven()
{
    local cur prev words cword split
    _init_completion -s || return

    # After --, every word is a file, whatever it starts with.
    local i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            _filedir
            return
        fi
    done

    case $prev in
        -o | --output | -+([hq])o)
            _filedir
            return
            ;;
        --encoding)
            COMPREPLY=($(compgen -W 'auto sjis shift_jis shift-jis cp932
                windows-31j utf-8 utf8' -- "$cur"))
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-h --help --version -q --quiet -o --output=
            --encoding=' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir
} &&
    complete -F _qoriven qoriven
