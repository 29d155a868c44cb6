# The page's assets: ui/index.html and every file of ui/src/ but the modules of ui/src/js, which
# page_bundler joins into one script, /src/ovicraft.js with its source map; plus PNG renderings
# of the SVG icons and logos (made here by rsvg-convert); all packed by asset_packer into a
# generated source file with the window's icons.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ui_dir ${PROJECT_SOURCE_DIR}/ui)
set(rendered_dir ${CMAKE_CURRENT_BINARY_DIR}/rendered)
file(GLOB_RECURSE ui_files CONFIGURE_DEPENDS ${ui_dir}/src/*)
file(GLOB page_modules CONFIGURE_DEPENDS ${ui_dir}/src/js/*.js)
list(REMOVE_ITEM ui_files ${page_modules})
list(PREPEND ui_files ${ui_dir}/index.html)

set(asset_arguments)
foreach(file IN LISTS ui_files)
  file(RELATIVE_PATH relative ${ui_dir} ${file})
  list(APPEND asset_arguments "/${relative}=${file}")
endforeach()

set(page_script ${CMAKE_CURRENT_BINARY_DIR}/bundle/ovicraft.js)
add_custom_command(OUTPUT ${page_script} ${page_script}.map
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/bundle
  COMMAND page_bundler ${ui_dir}/src/js main.js ${page_script}
  DEPENDS page_bundler ${page_modules}
  COMMENT "Joining the page's modules into one script"
  VERBATIM)
list(APPEND asset_arguments "/src/ovicraft.js=${page_script}" "/src/ovicraft.js.map=${page_script}.map")

# render(SVG OUTPUT_PATH HEIGHT): one PNG of the SVG at that height in pixels.
set(rendered_files)
function(render svg asset_path height)
  set(output ${rendered_dir}${asset_path})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${rendered_dir}
    COMMAND ${RSVG_CONVERT} --keep-aspect-ratio --height ${height} --output ${output} ${svg}
    DEPENDS ${svg} VERBATIM)
  set(rendered_files ${rendered_files} ${output} PARENT_SCOPE)
  set(asset_arguments ${asset_arguments} "${asset_path}=${output}" PARENT_SCOPE)
endfunction()

# Icons are drawn 1.5rem (24 px) square; logos 4.5rem (72 px) high.
file(GLOB icon_svgs CONFIGURE_DEPENDS ${ui_dir}/src/images/icons/*.svg)
foreach(svg IN LISTS icon_svgs)
  get_filename_component(name ${svg} NAME_WE)
  render(${svg} /src/images/icons/${name}.png 24)
  render(${svg} /src/images/icons/${name}@2x.png 48)
  render(${svg} /src/images/icons/${name}@3x.png 72)
endforeach()
file(GLOB logo_svgs CONFIGURE_DEPENDS ${ui_dir}/src/images/logo/*.svg)
foreach(svg IN LISTS logo_svgs)
  get_filename_component(name ${svg} NAME_WE)
  render(${svg} /src/images/logo/${name}.png 72)
  render(${svg} /src/images/logo/${name}@2x.png 144)
  render(${svg} /src/images/logo/${name}@3x.png 216)
  if(name MATCHES "^logo-egg-")
    render(${svg} /src/images/logo/${name}@4x.png 288)
  endif()
endforeach()

# The window's icons, one rendering per size: scaling one large picture at start-up took the
# window tens of milliseconds.
set(window_icon_svg ${ui_dir}/src/images/logo/logo-egg-only.svg)
set(window_icons)
set(window_icon_arguments)
foreach(size IN LISTS OVICRAFT_WINDOW_ICON_SIZES)
  set(png ${rendered_dir}/window-icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${rendered_dir}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${window_icon_svg}
    DEPENDS ${window_icon_svg} VERBATIM)
  list(APPEND window_icons ${png})
  list(APPEND window_icon_arguments --icon ${png})
endforeach()

set(asset_table_source ${CMAKE_CURRENT_BINARY_DIR}/asset_table_data.cpp)
add_custom_command(OUTPUT ${asset_table_source}
  COMMAND asset_packer ${asset_table_source} ${window_icon_arguments} ${asset_arguments}
  DEPENDS asset_packer ${ui_files} ${page_script} ${rendered_files} ${window_icons}
  COMMENT "Packing the page's assets"
  VERBATIM)
