# Fails when a source folder includes a third-party header that only the library wrapping it may
# include. Headers under /usr/include (Box2D, nlohmann/json, ICU) are found without any include
# path, so linking them PRIVATE alone would not stop a game folder from reaching them.
#
#   cmake -DSOURCE_DIR=... -P CheckThirdPartyIncludes.cmake

# folder=the third-party headers it may include (regular expression on the include name)
set(rules
  "platform/render=^SDL"
  "platform/audio=^SDL"
  "platform/sdl=^SDL"
  "platform/physics=^box2d/"
  "platform/text=^unicode/"
  "platform/io=^nlohmann/"
  "platform/services=^(nlohmann/|curl/|dbus/|systemd/)"
  "platform/media=^(libav|libsw)"
  "state=^nlohmann/"
  "app=^nlohmann/")
set(third_party "^(SDL|box2d/|nlohmann/|unicode/|curl/|hunspell|libavcodec/|libavformat/|libavutil/|libswscale/|dbus/|systemd/)")

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/platform/*.h" "${SOURCE_DIR}/platform/*.cpp"
     "${SOURCE_DIR}/state/*.h" "${SOURCE_DIR}/state/*.cpp" "${SOURCE_DIR}/services/*.h" "${SOURCE_DIR}/services/*.cpp"
     "${SOURCE_DIR}/boot/*.h" "${SOURCE_DIR}/boot/*.cpp" "${SOURCE_DIR}/menu/*.h" "${SOURCE_DIR}/menu/*.cpp"
     "${SOURCE_DIR}/play/*.h" "${SOURCE_DIR}/play/*.cpp" "${SOURCE_DIR}/popups/*.h" "${SOURCE_DIR}/popups/*.cpp"
     "${SOURCE_DIR}/economy/*.h" "${SOURCE_DIR}/economy/*.cpp" "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp")
set(failures "")
foreach(f ${files})
  set(allowed "^$")
  foreach(rule ${rules})
    string(FIND "${rule}" "=" eq)
    string(SUBSTRING "${rule}" 0 ${eq} dir)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${rule}" ${from} -1 pattern)
    if(f MATCHES "^${dir}/")
      set(allowed "${pattern}")
    endif()
  endforeach()
  file(STRINGS "${SOURCE_DIR}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
    if(header MATCHES "${third_party}" AND NOT header MATCHES "${allowed}")
      string(APPEND failures "\n  ${f}: <${header}> belongs to the platform library that wraps it")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Third-party headers outside their platform library:${failures}")
endif()
