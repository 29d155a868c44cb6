# Installs the desktop integration component of a build into an empty ROOT and checks it as a
# desktop finds it: the AppStream metadata with the desktop entry it launches, and the icon the
# entry names in the hicolor theme, as an SVG and as a square RGBA PNG at every size a menu or
# panel asks for.
# cmake -DBUILD_DIR=<build tree> -DROOT=<scratch folder> -DAPP_ID=<id> -DAPPSTREAMCLI=<path>
#       "-DICON_SIZES=<size;...>" -P check_install_tree.cmake
foreach(variable BUILD_DIR ROOT APP_ID APPSTREAMCLI ICON_SIZES)
  if(NOT ${variable})
    message(FATAL_ERROR "check_install_tree: ${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${ROOT})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component desktop_integration --prefix ${ROOT}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installing the desktop integration files failed")
endif()

set(problems)

# validate-tree also finds the desktop entry that the metadata's launchable names.
execute_process(COMMAND ${APPSTREAMCLI} validate-tree --strict --no-net ${ROOT}
  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0)
  list(APPEND problems "appstreamcli validate-tree:\n${report}")
endif()

set(apps ${ROOT}/share/applications)
set(desktop_entry ${apps}/${APP_ID}.desktop)
if(NOT EXISTS ${desktop_entry})
  message(FATAL_ERROR "no desktop entry at ${desktop_entry}")
endif()
file(STRINGS ${desktop_entry} icon_line REGEX "^Icon=")
string(REGEX REPLACE "^Icon=" "" icon "${icon_line}")
if(NOT icon STREQUAL APP_ID)
  list(APPEND problems "the desktop entry names the icon \"${icon}\", not \"${APP_ID}\"")
endif()

set(hicolor ${ROOT}/share/icons/hicolor)
if(NOT EXISTS ${hicolor}/scalable/apps/${APP_ID}.svg)
  list(APPEND problems "no scalable icon ${APP_ID}.svg")
endif()

# A PNG starts with its 8-byte signature and the IHDR chunk: length, "IHDR", width and height
# (big-endian), bit depth, colour type (6 is RGBA).
function(read_be32 hex offset out)
  string(SUBSTRING "${hex}" ${offset} 8 digits)
  math(EXPR value "0x${digits}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()
foreach(size IN LISTS ICON_SIZES)
  set(png ${hicolor}/${size}x${size}/apps/${APP_ID}.png)
  if(NOT EXISTS ${png})
    list(APPEND problems "no ${size}x${size} icon")
    continue()
  endif()
  file(READ ${png} header LIMIT 26 HEX)
  string(LENGTH "${header}" header_length)
  if(NOT header_length EQUAL 52 OR NOT header MATCHES "^89504e470d0a1a0a0000000d49484452")
    list(APPEND problems "the ${size}x${size} icon is not a PNG")
    continue()
  endif()
  read_be32("${header}" 32 width)
  read_be32("${header}" 40 height)
  string(SUBSTRING "${header}" 48 4 depth_and_type)
  if(NOT width EQUAL size OR NOT height EQUAL size)
    list(APPEND problems "the ${size}x${size} icon is ${width}x${height}")
  endif()
  if(NOT depth_and_type STREQUAL "0806")
    list(APPEND problems "the ${size}x${size} icon is not 8-bit RGBA (bit depth and colour type ${depth_and_type})")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "${text}")
endif()
