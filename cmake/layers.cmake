# The layers of the source tree, lowest first, and which layers each may include. A folder's files
# may always include their own folder. docs/ARCHITECTURE.md describes what lives in each; the
# check in check_layers.cmake reads every #include and fails on one this table does not list, and
# on a folder holding sources that the table does not name.
#
# tess_layer(<folder> [SUBFOLDERS] [USES folder ...]) is read by the check; the order here is only
# for readers. SUBFOLDERS: the folders under it are part of it (else each must have its own row).
# tess_entry_point(<file> USES folder ...): what one file may include beyond its folder's row.

set(TESS_LAYERS "")
set(TESS_ENTRY_POINTS "")
macro(tess_layer folder)
  cmake_parse_arguments(L "SUBFOLDERS" "" "USES" ${ARGN})
  list(APPEND TESS_LAYERS ${folder})
  set(TESS_LAYER_USES_${folder} ${L_USES})
  set(TESS_LAYER_SUBFOLDERS_${folder} ${L_SUBFOLDERS})
endmacro()
macro(tess_entry_point file)
  cmake_parse_arguments(L "" "" "USES" ${ARGN})
  list(APPEND TESS_ENTRY_POINTS ${file})
  set(TESS_ENTRY_POINT_USES_${file} ${L_USES})
endmacro()

# The host: its interface and what every host shares, then the hosts' own rooms, which only the
# entry points, tools, tests, benchmarks and fuzz targets name. The web's twins stand in for two
# of the desktop's system files, behind the desktop's own headers.
tess_layer(platform/host)
tess_layer(platform/host/desktop USES platform/host)
tess_layer(platform/host/headless USES platform/host)
tess_layer(platform/host/web USES platform/host/desktop platform/host)
set(tess_hosts platform/host/desktop platform/host/headless platform/host/web)

set(tess_below_ui platform/host platform/kit platform)
tess_layer(platform/kit USES platform/host)
tess_layer(platform USES platform/host platform/kit)
tess_layer(sound USES ${tess_below_ui})
tess_layer(persist USES ${tess_below_ui})
tess_layer(ui USES ${tess_below_ui})
tess_layer(app/framework USES ui ${tess_below_ui})
tess_layer(game USES persist sound ui ${tess_below_ui})
tess_layer(menus USES game persist sound ui ${tess_below_ui})
tess_layer(app USES app/framework menus game persist sound ui ${tess_below_ui})
# The executable's main makes the desktop's device (RunDevice) and runs the game on it.
tess_entry_point(app/main.cpp USES platform/host/desktop)
# The world table's server: the rules core and the replay's form, never a device (SDL, the
# kit), sound or the menus.
tess_layer(server USES game persist platform/host)
# The tools: the generator stands alone; the screenshot tool plays the whole application on the
# headless device.
tess_layer(tools/artwork)
tess_layer(tools/screens USES app app/framework menus game persist sound ui ${tess_below_ui} platform/host/headless)
# Tests, benchmarks and fuzz targets reach whatever they test, every host included (the tests also
# the generator's written tables, such as the levels of the mix, which they hold the generated data
# to). The tests keep a folder for each folder they test.
set(tess_everything server tools/screens app app/framework menus game persist sound ui ${tess_below_ui} ${tess_hosts})
tess_layer(tests SUBFOLDERS USES tools/artwork ${tess_everything})
tess_layer(bench USES tests ${tess_everything})
tess_layer(fuzz USES tests ${tess_everything})

# The outside libraries each have one home in the game's own layers (the tools, tests, benchmarks
# and fuzz targets, which are not the game, may reach them too): for each, the regex of its header
# names and the regex of the files allowed to include them.
set(TESS_LIBRARIES sdl emscripten mikmod images server curl json)
set(TESS_LIBRARY_HEADERS_sdl "^SDL")
set(TESS_LIBRARY_HOME_sdl "^platform/host/desktop/")
set(TESS_LIBRARY_HEADERS_emscripten "^emscripten")
set(TESS_LIBRARY_HOME_emscripten "^platform/host/web/")
set(TESS_LIBRARY_HEADERS_mikmod "^mikmod")
set(TESS_LIBRARY_HOME_mikmod "^sound/")
set(TESS_LIBRARY_HEADERS_images "^(png|pngconf|jpeglib|jerror)\\.h$")
set(TESS_LIBRARY_HOME_images "^platform/kit/image_(de|en)coder_")
# The server's own libraries: HTTP (Boost), the databases, JSON and digests.
set(TESS_LIBRARY_HEADERS_server "^(boost/|sqlite3\\.h$|libpq-fe\\.h$|openssl/)")
set(TESS_LIBRARY_HOME_server "^server/")
# JSON: the server's, and the desktop's world table client reading the server's answer.
set(TESS_LIBRARY_HEADERS_json "^nlohmann/")
set(TESS_LIBRARY_HOME_json "^(server/|platform/host/desktop/world_table_client)")
# HTTP out of the game: only the desktop's world table client (tessarock --send-today).
set(TESS_LIBRARY_HEADERS_curl "^curl/")
set(TESS_LIBRARY_HOME_curl "^platform/host/desktop/world_table_client")
set(TESS_LIBRARY_FREE_FOLDERS tools/artwork tools/screens tests bench fuzz)
