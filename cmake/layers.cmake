# The layers of the source tree, lowest first, and which layers each may include. A folder's files
# may always include their own folder. docs/ARCHITECTURE.md describes what lives in each; the
# check in check_layers.cmake reads every #include and fails on one this table does not list.
#
# tess_layer(<folder> [USES folder ...]) is read by the check; the order here is only for readers.

set(TESS_LAYERS "")
macro(tess_layer folder)
  cmake_parse_arguments(L "" "" "USES" ${ARGN})
  list(APPEND TESS_LAYERS ${folder})
  set(TESS_LAYER_USES_${folder} ${L_USES})
endmacro()

set(tess_below_ui platform/host platform/kit platform)
tess_layer(platform/host)
tess_layer(platform/kit USES platform/host)
tess_layer(platform USES platform/host platform/kit)
tess_layer(sound USES ${tess_below_ui})
tess_layer(persist USES ${tess_below_ui})
tess_layer(ui USES ${tess_below_ui})
tess_layer(app/framework USES ui ${tess_below_ui})
tess_layer(game USES persist sound ui ${tess_below_ui})
tess_layer(menus USES game persist sound ui ${tess_below_ui})
tess_layer(app USES app/framework menus game persist sound ui ${tess_below_ui})
# The tools: the generator stands alone; the screenshot tool plays the whole application.
tess_layer(tools/artwork)
tess_layer(tools/screens USES app app/framework menus game persist sound ui ${tess_below_ui})
# Tests, benchmarks and fuzz targets reach whatever they test (the tests also the generator's
# written tables, such as the levels of the mix, which they hold the generated data to).
set(tess_everything tools/screens app app/framework menus game persist sound ui ${tess_below_ui})
tess_layer(tests USES tools/artwork ${tess_everything})
tess_layer(bench USES tests ${tess_everything})
tess_layer(fuzz USES tests ${tess_everything})

# The outside libraries each have one home in the game's own layers (the tools, tests, benchmarks
# and fuzz targets, which are not the game, may reach them too): for each, the regex of its header
# names and the regex of the files allowed to include them.
set(TESS_LIBRARIES sdl mikmod images)
set(TESS_LIBRARY_HEADERS_sdl "^SDL")
set(TESS_LIBRARY_HOME_sdl "^platform/host/")
set(TESS_LIBRARY_HEADERS_mikmod "^mikmod")
set(TESS_LIBRARY_HOME_mikmod "^sound/")
set(TESS_LIBRARY_HEADERS_images "^(png|pngconf|jpeglib|jerror)\\.h$")
set(TESS_LIBRARY_HOME_images "^platform/kit/image_(de|en)coder_")
set(TESS_LIBRARY_FREE_FOLDERS tools/artwork tools/screens tests bench fuzz)
