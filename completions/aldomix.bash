# bash completion for tarvosk and qoriven                 -*- shell-script -*-
# Installed as share/bash-completion/completions/tarvosk and .../qoriven,
# which bash-completion loads at the first Tab after either command's name.

_aldomix_filters()
{
    local cur prev words cword split
    _init_completion -s || return
    # tarvosk's own options; $1 is the command being completed.
    local own=
    [[ ${1##*/} == tarvosk ]] && own='--today= --within='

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
        --today | --within)
            [[ -n $own ]] && return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "-h --help --version -q --quiet -o --output=
            --encoding= $own" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir
} &&
    complete -F _aldomix_filters tarvosk qoriven
