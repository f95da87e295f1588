# Finishes the web site after the game is linked (cmake -P, from tess_web_game): the page's files,
# the icons our artwork tool paints, the version (a hash of every file's content) written into the
# page's script and the service worker, and a gzipped twin beside each file for any static server.
#   -DPAGE=<platform/host/web> -DSITE=<site folder> -DARTWORK=<tessarock_artwork>
foreach(var PAGE SITE ARTWORK)
  if(NOT ${var})
    message(FATAL_ERROR "web_site.cmake needs -D${var}=")
  endif()
endforeach()

execute_process(COMMAND ${ARTWORK} --web-icons ${SITE} RESULT_VARIABLE painted)
if(NOT painted EQUAL 0)
  message(FATAL_ERROR "the artwork tool could not paint the web icons")
endif()
foreach(name index.html world.js manifest.webmanifest)
  configure_file(${PAGE}/${name} ${SITE}/${name} COPYONLY)
endforeach()

set(game tessarock.js tessarock.wasm tessarock.data)
set(files index.html site.js world.js manifest.webmanifest favicon.png icon-192.png icon-512.png icon-maskable-512.png ${game})
set(hashes "")
foreach(name ${files})
  if(name STREQUAL "site.js")
    file(SHA256 ${PAGE}/site.js hash)
  else()
    file(SHA256 ${SITE}/${name} hash)
  endif()
  string(APPEND hashes "${name} ${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)

set(sizes "")
foreach(name ${game})
  file(SIZE ${SITE}/${name} size)
  list(APPEND sizes "\"${name}\": ${size}")
endforeach()
list(JOIN sizes ", " sizes)
file(READ ${PAGE}/site.js script)
string(REPLACE "/*@SITE@*/ null" "{ \"version\": \"${version}\", \"sizes\": { ${sizes} } }" script "${script}")
file(WRITE ${SITE}/site.js "${script}")

list(TRANSFORM files PREPEND "\"")
list(TRANSFORM files APPEND "\"")
list(JOIN files ", " listed)
file(READ ${PAGE}/sw.js worker)
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
string(REPLACE "@FILES@" "[${listed}]" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")

# Without a name or a time inside, so builds of the same files agree. The PNG icons are already
# compressed and stay as they are.
foreach(name index.html site.js world.js sw.js manifest.webmanifest ${game})
  execute_process(COMMAND gzip -9 -n -k -f ${SITE}/${name} RESULT_VARIABLE zipped)
  if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${SITE}/${name}")
  endif()
endforeach()
file(WRITE ${SITE}/version.txt "${version}\n")
