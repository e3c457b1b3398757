# Writes the manual page quillmarch.6 from the game's own option table (its --help).
#   cmake -DGAME=path/to/quillmarch -DVERSION=x.y.z -DOUT=quillmarch.6 -P make-man-page.cmake
execute_process(COMMAND ${GAME} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make-man-page: '${GAME} --help' failed (${rc})")
endif()

# roff: a leading dot or quote would start a request, a backslash an escape, '-' is a hyphen.
function(roff_escape in out)
  string(REPLACE "\\" "\\e" s "${in}")
  string(REPLACE "-" "\\-" s "${s}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" s "${s}")
  set(${out} "${s}" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${help}")
set(options "")
set(in_options FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^Options:")
    set(in_options TRUE)
  elseif(in_options AND line MATCHES "^  +(-[^ ]+( [A-Z][^ ]*)?) +(.+)$")
    set(flag "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_3}")
    string(REPLACE ",-" ", -" flag "${flag}")
    roff_escape("${flag}" flag)
    roff_escape("${text}" text)
    string(APPEND options ".TP\n.B ${flag}\n${text}\n")
  endif()
endforeach()
if(options STREQUAL "")
  message(FATAL_ERROR "make-man-page: no options found in the output of '${GAME} --help'")
endif()

string(TIMESTAMP today "%Y-%m-%d" UTC)
file(WRITE "${OUT}" ".TH QUILLMARCH 6 \"${today}\" \"quillmarch ${VERSION}\" \"Games\"
.SH NAME
quillmarch \\- a 3D party game of obstacle races and survival rounds against bots
.SH SYNOPSIS
.B quillmarch
[\\fIOPTIONS\\fR]
.SH DESCRIPTION
A small bean-shaped character against bots in short rounds: an obstacle race, a
last-jumper arena, hexagon floors that fall away, an ice course under fruit-bomb fire,
an avoid course and gold-rush arenas, matches of a few rounds, then a results screen
paying stars for a skin store. It runs in a window (mouse, touch, keyboard, gamepad,
sound) or headless for tests, autoplay and benchmarks.
.SH OPTIONS
${options}.SH FILES
.TP
.I $XDG_DATA_HOME/quillmarch/
progress and the settings store (default \\fI~/.local/share/quillmarch/\\fR)
.TP
.I $XDG_CONFIG_HOME/quillmarch/
the JSON config file \\fIconfig.json\\fR (default \\fI~/.config/quillmarch/\\fR)
.TP
.I $XDG_STATE_HOME/quillmarch/
the log \\fIquillmarch.log\\fR (default \\fI~/.local/state/quillmarch/\\fR)
.PP
\\fB\\-\\-data\\-dir\\fR \\fIDIR\\fR keeps all three in \\fIDIR\\fR.
.SH EXIT STATUS
0 when the game ends normally, 1 when it cannot start or a file it needs is broken,
2 for a bad option.
")
