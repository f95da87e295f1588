# Tessarock for the browser: emcc builds the same sources against the libraries that
# cmake/web_libraries compiled from Debian's source packages into TESSAROCK_WEB_PREFIX.
# The targets carry the names the desktop build gets from pkg-config and find_package, so the
# folder builds stay as they are.

set(TESSAROCK_WEB_PREFIX "" CACHE PATH "Install folder of the web libraries (scripts/web.sh builds it)")
option(TESSAROCK_WEB_TESTS "Build the test suites, to run under node" ON)
set(TESSAROCK_ARTWORK_TOOL "" CACHE FILEPATH "The native artwork generator (emcc cannot run it)")
if(NOT EXISTS ${TESSAROCK_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "TESSAROCK_WEB_PREFIX (${TESSAROCK_WEB_PREFIX}) holds no web libraries: run scripts/web.sh")
endif()
if(NOT EXISTS ${TESSAROCK_ARTWORK_TOOL})
  message(FATAL_ERROR "TESSAROCK_ARTWORK_TOOL (${TESSAROCK_ARTWORK_TOOL}) is not the native artwork generator")
endif()

function(tess_web_library target library)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${TESSAROCK_WEB_PREFIX}/include;${ARGN}"
    INTERFACE_LINK_LIBRARIES "${TESSAROCK_WEB_PREFIX}/lib/${library}")
endfunction()
tess_web_library(PkgConfig::ZLIB libz.a)
tess_web_library(PkgConfig::PNG libpng16.a)
set_property(TARGET PkgConfig::PNG APPEND PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::ZLIB)
tess_web_library(PkgConfig::JPEG libjpeg.a)
tess_web_library(PkgConfig::MIKMOD libmikmod.a)
tess_web_library(PkgConfig::SDL2 libSDL2.a ${TESSAROCK_WEB_PREFIX}/include/SDL2)
tess_web_library(GTest::gtest libgtest.a)
tess_web_library(benchmark::benchmark libbenchmark.a)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The kit's SSE2 kernels become wasm SIMD.
add_compile_options(-msimd128 -msse2)
# Debian's SDL needs the JavaScript helpers that file names, which its emscripten port would have
# pulled in. (In a file because their names start with "$", which the shell would expand.)
add_link_options("SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/web_library_functions.txt"
                 "SHELL:-s ALLOW_MEMORY_GROWTH=1")

# Everything but the game itself runs under node, on the real files of the build folder, and
# ends with main's exit code.
# ends with main's exit code. The test suites skip the link-time optimiser (-O1): it costs ten times
# the link and the compiled code is already optimised.
set(TESSAROCK_WEB_NODE_LINK_OPTIONS "SHELL:-s NODERAWFS=1" "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s ENVIRONMENT=node"
    "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/web_node_pre.js")
set(TESSAROCK_WEB_TEST_LINK_OPTIONS ${TESSAROCK_WEB_NODE_LINK_OPTIONS} -O1)

# What of the test suites cannot exist under node, by name (a test folder, a suite, a source file or one test),
# with the reason each is left out.
set(TESSAROCK_WEB_SKIPPED_TESTS
  "tests/host/single_instance_test.cpp: the web has no Unix sockets and no second copy to find, so the check is not built there"
  "tests/server: tessarock-server is a native program (sockets, SQLite and PostgreSQL, processes) that is never built for the browser; the page it serves is tested in Chromium"
  "tests/install: it installs the desktop game with cmake --install and builds its Debian package, which a browser has neither of"
  "tests/app/single_copy_test.cpp: it starts the real executable ten times as processes, and in a browser there is one page and no second copy"
  "tests/persist/settings_file_crash_test.cpp: it kills forked children mid-save, and WebAssembly has no processes to fork"
  "artwork_tests: they run the native artwork generator as a child process, which WebAssembly cannot start (the native suite checks the same files)"
  "SdlHostTest.ASharedReplayIsWrittenWhereScreenshotsGoUnderAFreeNameAndNamed: a page offers the replay to download instead of writing it in a folder of pictures (the web's device_system Share)"
  "SdlHostTest.TerminationSignalsBecomeTheCloseCommand: a page gets no termination signals, and emscripten's sigaction keeps no one-shot handler"
  "HostileDataFileTest.EveryKindOfFileLoadsAtOnceInLittleMemoryAndAnUnreadOneIsNeverWritten: it makes a FIFO and opens devices, which node's file system under emscripten cannot (the game folder in a browser holds only files the game wrote)"
  "ImageLoadingTest.AnImageOfMode000IsToldAsUnreadable: as root it loads the image as nobody in a forked child, and WebAssembly has no processes to fork"
  "FileWriteTest.TheNextSaveTakesAwayTheNewFilesAKilledSaveLeftAndNothingElse: it ages its files with utimensat, which emscripten's file system under node sets to times the clock cannot be compared with, and it holds a file locked, which emscripten's flock does not (a page has one writer, its Web Lock's)"
  "ReplayStoreTest.AHostileFileLoadsAtOnceInLittleMemoryAndOneThatCannotBeReadIsNeverWritten: it makes a FIFO and opens devices, which node's file system under emscripten cannot (the game folder in a browser holds only files the game wrote)"
  "HostileAssetsTest.EveryLoaderAnswersAtOnceForAPipeADeviceOrAHugeFile: it makes a FIFO and opens devices, which node's file system under emscripten cannot (the data in a browser is a package the page unpacks)"
)
set(TESSAROCK_WEB_SKIPPED_FOLDERS "")
foreach(skipped IN LISTS TESSAROCK_WEB_SKIPPED_TESTS)
  string(REGEX REPLACE ":.*" "" skipped_name "${skipped}")
  if(skipped_name MATCHES "^tests/[a-z_]+$")
    list(APPEND TESSAROCK_WEB_SKIPPED_FOLDERS ${skipped_name})
  endif()
endforeach()
# The test command prints this list beside the suites' results.
list(JOIN TESSAROCK_WEB_SKIPPED_TESTS "\n" skipped_text)
file(WRITE ${CMAKE_BINARY_DIR}/skipped_tests.txt "${skipped_text}\n")

# The game as a web site: <build>/site/ gets our page (index.html, site.js), tessarock.js,
# tessarock.wasm and the data package tessarock.data, which the page unpacks into /package, the
# manifest, icons and service worker, and a gzipped twin of each text and game file (see
# platform/host/web/ and cmake/web_site.cmake).
set(TESSAROCK_SITE_DIR ${CMAKE_BINARY_DIR}/site)
function(tess_web_game target)
  set(page ${PROJECT_SOURCE_DIR}/platform/host/web)
  set(data "")
  foreach(folder audio game menu video)
    list(APPEND data "SHELL:--preload-file ${TESSAROCK_GAME_DIR}/${folder}@/package/${folder}")
  endforeach()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESSAROCK_SITE_DIR} SUFFIX ".js")
  target_link_options(${target} PRIVATE
    # The frame loop stays as it is: SDL's waits and delays hand the browser its turn.
    "SHELL:-s ASYNCIFY=1" "SHELL:-s ASYNCIFY_STACK_SIZE=65536"
    "SHELL:-s ENVIRONMENT=web" "SHELL:-s EXIT_RUNTIME=0" "SHELL:-s INVOKE_RUN=1"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=[FS,IDBFS]" -lidbfs.js
    # The page pushes the window's close on SDL's queue when the tab goes (tessarock_page.js).
    "SHELL:-s EXPORTED_FUNCTIONS=[_main,_malloc,_free,_SDL_PushEvent]"
    "SHELL:--pre-js ${page}/tessarock_page.js" ${data})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page}/tessarock_page.js)
  # The page, the icons, the version and the gzipped twins are made again whenever the game or a
  # page file changes (cmake/web_site.cmake).
  set(page_files ${page}/index.html ${page}/site.js ${page}/world.js ${page}/sw.js ${page}/manifest.webmanifest)
  add_custom_command(OUTPUT ${TESSAROCK_SITE_DIR}/sw.js ${TESSAROCK_SITE_DIR}/site.js ${TESSAROCK_SITE_DIR}/index.html
    COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DSITE=${TESSAROCK_SITE_DIR} -DARTWORK=${TESSAROCK_ARTWORK_TOOL}
            -P ${PROJECT_SOURCE_DIR}/cmake/web_site.cmake
    DEPENDS ${target} ${page_files} ${PROJECT_SOURCE_DIR}/cmake/web_site.cmake ${TESSAROCK_ARTWORK_TOOL}
    COMMENT "Finishing the web site" VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS ${TESSAROCK_SITE_DIR}/sw.js)
  add_dependencies(${target} tessarock_data)
endfunction()
