#!/usr/bin/env bash
# The shell completions as a user gets them: installed by cmake --install into
# a temporary prefix, loaded by bash-completion the way a Tab loads them, and
# driven with the words a command line splits into. zsh's files are checked
# for syntax and for the command they claim, where zsh is installed.
#
#   test.sh CMAKE BUILD_DIR
#
# Exits 77 (skipped) without bash-completion.
set -uo pipefail
cmake=$1 build=$2

bash_completion=${BASH_COMPLETION_SCRIPT:-/usr/share/bash-completion/bash_completion}
if [ ! -r "$bash_completion" ]; then
  echo "completion test skipped: bash-completion is not installed ($bash_completion)"
  exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || exit 1

failed=0
fail() { echo "FAIL: $*"; failed=1; }

for f in share/bash-completion/completions/tarvosk share/bash-completion/completions/qoriven \
         share/zsh/site-functions/_tarvosk share/zsh/site-functions/_qoriven; do
  [ -f "$prefix/$f" ] || fail "cmake --install puts no $f"
done

# The options each tool lists in its --help, which the completion must offer,
# no more and no fewer: "-o FILE, --output=FILE" gives -o and --output=.
help_options() {
  LC_ALL=C "$prefix/bin/$1" --encoding=sjis --help 2>/dev/null | tr -d '\r' | grep -aE '^ +-' |
    grep -aoE '(^|[ ,])--?[a-z][a-z-]*=?' | tr -d ' ,' | sort -u | tr '\n' ' '
}
help_encodings() {
  LC_ALL=C "$prefix/bin/$1" --encoding=sjis --help 2>/dev/null | grep -aoE -- '--encoding=[a-z0-9|-]+' |
    head -n 1 | cut -d= -f2 | tr '|' '\n'
}

# A folder with a schedule, a memo and a file whose name starts with a dash.
mkdir "$tmp/work" && cd "$tmp/work" || exit 1
: >AD_SCHED.DAT
: >memo.dat
: >-x.dat

# One bash for all the cases: bash-completion, then the tools' completions
# loaded as on a first Tab (found beside the programs' bin folder), then each
# case as "TOOL ARGS...|EXPECTED", the command line as typed, where a trailing
# space starts an empty word. EXPECTED is the sorted set offered.
drive() {
  PATH=$prefix/bin:$PATH XDG_DATA_DIRS=$prefix/share HOME=$tmp \
    bash --norc --noprofile -c '
      . "$1" || exit 1
      shift
      for tool in tarvosk qoriven; do
        __load_completion "$tool"
        compspec=$(complete -p "$tool" 2>/dev/null) || { echo "FAIL: no completion loaded for $tool"; exit 1; }
        [[ $compspec =~ -F\ ([^ ]+) ]] || { echo "FAIL: $tool: $compspec"; exit 1; }
        declare -g "fn_$tool=${BASH_REMATCH[1]}"
      done
      status=0
      for case in "$@"; do
        line=${case%%|*} want=${case#*|}
        # Words as readline splits them: at blanks, and with "=" a word of
        # its own (COMP_WORDBREAKS).
        read -ra words <<<"${line//=/ = }"
        [[ $line == *" " ]] && words+=("")
        COMP_WORDS=("${words[@]}") COMP_CWORD=$((${#words[@]} - 1))
        COMP_LINE=$line COMP_POINT=${#line}
        COMPREPLY=()
        fn=fn_${words[0]}
        "${!fn}" "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD-1]}" 2>/dev/null
        got=$(printf "%s\n" "${COMPREPLY[@]}" | sed "/^\$/d" | sort | tr "\n" " ")
        if [[ $got != "$want" ]]; then
          echo "FAIL: [$line] offers [$got], expected [$want]"
          status=1
        fi
      done
      exit $status
    ' drive "$bash_completion" "$@"
}

sorted() { printf '%s\n' "$@" | sort | tr '\n' ' '; }
files=$(sorted -x.dat AD_SCHED.DAT memo.dat)
tarvosk_options=$(help_options tarvosk)
qoriven_options=$(help_options qoriven)
[[ $tarvosk_options == *--today=* ]] || fail "tarvosk --help lists no --today= ($tarvosk_options)"
encodings=$(sorted auto sjis shift_jis shift-jis cp932 windows-31j utf-8 utf8)
for tool in tarvosk qoriven; do
  for e in $(help_encodings $tool); do
    [[ " $encodings" == *" $e "* ]] || fail "$tool --help names --encoding=$e, which is not completed"
  done
done

cases=()
for tool in tarvosk qoriven; do
  options_var=${tool}_options
  cases+=(
    # options
    "$tool -|${!options_var}"
    "$tool --enc|--encoding= "
    "$tool --q|--quiet "
    "$tool AD_SCHED.DAT --ou|--output= "
    # the values of --encoding, in both forms
    "$tool --encoding=|$encodings"
    "$tool --encoding=s|$(sorted sjis shift_jis shift-jis)"
    "$tool --encoding u|$(sorted utf-8 utf8)"
    # files: the operand, the memo, after --
    "$tool |$files"
    "$tool A|AD_SCHED.DAT "
    "$tool -q m|memo.dat "
    "$tool -o |$files"
    "$tool -o m|memo.dat "
    "$tool -qo m|memo.dat "
    "$tool --output=m|memo.dat "
    "$tool --output m|memo.dat "
    "$tool -- -|-x.dat "
    "$tool -q -- |$files"
  )
done
cases+=(
  "tarvosk --today=|"
  "tarvosk --within |"
  "qoriven --to|"
)
drive "${cases[@]}" || failed=1

if command -v zsh >/dev/null; then
  for f in _tarvosk _qoriven; do
    zsh -n "$prefix/share/zsh/site-functions/$f" || fail "zsh -n $f"
  done
  # Without driving zsh's completion system, each option of --help and each
  # encoding must at least stand in the file as an option entry or a value.
  for tool in tarvosk qoriven; do
    file=$prefix/share/zsh/site-functions/_$tool options_var=${tool}_options
    for opt in ${!options_var}; do
      grep -qF -e "{$opt," -e ",$opt}" -e ")$opt[" -e ")$opt+[" -e "'$opt[" -e "\"$opt[" "$file" ||
        fail "_$tool has no completion for $opt"
    done
    values=" $(sed -n 's/^local -a encodings=(\(.*\))$/\1/p' "$file") "
    for e in $encodings; do
      [[ $values == *" $e "* ]] || fail "_$tool does not offer --encoding=$e"
    done
  done
  # compinit reads the #compdef line of each file in $fpath.
  HOME=$tmp zsh -f -c '
    fpath=("$1" $fpath)
    autoload -Uz compinit && compinit -u -d "$2/zcompdump"
    [[ $_comps[tarvosk] == _tarvosk && $_comps[qoriven] == _qoriven ]] ||
      { print "FAIL: zsh: tarvosk -> $_comps[tarvosk], qoriven -> $_comps[qoriven]"; exit 1; }
  ' zsh "$prefix/share/zsh/site-functions" "$tmp" || failed=1
else
  echo "zsh not installed: its completions are not checked"
fi

exit $failed
