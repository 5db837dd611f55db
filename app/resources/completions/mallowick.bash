# bash completion for mallowick
_mallowick()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --format)
            COMPREPLY=($(compgen -W 'png svg' -- "$cur"))
            return
            ;;
        --rankdir)
            COMPREPLY=($(compgen -W 'LR TB' -- "$cur"))
            return
            ;;
        --steps|--scale|--script-timeout|--name|--min-coverage)
            COMPREPLY=()
            return
            ;;
        --render|--save|--trace|--expect|--export-cpp|--export-python)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--run --trace --expect --dot --save --render --format --rankdir
            --scale --steps --script-timeout --no-scripts --no-layout-cache --export-cpp --export-python
            --name --with-main --coverage --min-coverage --check --help --version' -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -X '!*.stm' -- "$cur") $(compgen -d -- "$cur"))
}
complete -F _mallowick mallowick
