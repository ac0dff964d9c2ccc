# Plants a small source tree with one offence per file beside clean ones and checks that the
# include scan names every offence, and only those.
file(REMOVE_RECURSE ${WORK})
#   file | its include line | an offence?
set(cases
  "game/flight/Up.h|#include \"content/Layers.h\"|yes"
  "platform/Shell.cpp|#include \"app/GameSession.h\"|yes"
  "engine/Core.h|#  include \"game/Rules.h\"|yes"
  "content/Climb.cpp|#include \"../app/GameSession.h\"|yes"
  "content/Bare.cpp|#include \"Layers.h\"|yes"
  "game/Window.cpp|#include <SDL.h>|yes"
  "game/Json.cpp|#include <nlohmann/json.hpp>|yes"
  "app/Draw.cpp|#include <imgui.h>|yes"
  "game/Fine.cpp|#include \"engine/Log.h\"|no"
  "game/Std.cpp|#include <vector>|no"
  "app/Wires.cpp|#include \"platform/DesktopShell.h\"|no"
  "platform/Gl.cpp|#include <SDL_opengl.h>|no"
  "engine/Json.cpp|#include <nlohmann/json.hpp>|no"
)
foreach(c ${cases})
  string(REPLACE "|" ";" fields "${c}")
  list(GET fields 0 file)
  list(GET fields 1 line)
  file(WRITE ${WORK}/${file} "#pragma once\n${line}\n")
endforeach()

execute_process(COMMAND bash ${SCAN} ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the scan should fail on the planted offences (exit ${rc}):\n${out}${err}")
endif()
foreach(c ${cases})
  string(REPLACE "|" ";" fields "${c}")
  list(GET fields 0 file)
  list(GET fields 2 offence)
  string(FIND "${out}" "${file}:2:" at)
  if(offence STREQUAL "yes" AND at EQUAL -1)
    message(FATAL_ERROR "the scan missed the offence in ${file}:\n${out}")
  elseif(offence STREQUAL "no" AND NOT at EQUAL -1)
    message(FATAL_ERROR "the scan blamed the clean ${file}:\n${out}")
  endif()
endforeach()
